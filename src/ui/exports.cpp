// What a run can be taken out of the window with: the pictures copied or
// saved as PNG, the table copied as tab-separated values or saved as CSV, and
// the result copied with the settings and seed that repeat it. Each from a
// context menu on its control (the Menu key and Shift+F10 open it too) and
// from a key of the window. In a browser, saving downloads the file.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QShortcut>
#include <stdexcept>

#include "report/distribution.h"
#include "report/run_report.h"
#include "report/summary.h"
#include "report/uncertainty.h"
#include "ui/application.h"
#include "ui/form1.h"
#include "ui/page_bridge.h"

namespace buffon {

namespace {
QAction* NewAction(QWidget* owner, const QString& text, const QKeySequence& key, const QString& hint) {
  auto* action = new QAction(text, owner);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  owner->addAction(action);
  return action;
}

// The file dialog is told the suffix of the suggested name: a name typed
// without it gets it before the dialog looks for the file, so the question
// whether to replace one comes whenever the save would replace it.
QString SavePathFromDialog(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
  QFileDialog dialog(parent, caption, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

// A disk that is nearly full takes the part of a write that fits without a
// word; only the next write is refused, with the system's reason. So the
// writes go on until all is written or one is refused.
bool WriteAll(QSaveFile& file, const QByteArray& bytes) {
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

// Why a save failed, as the system gives it. The file is first written as
// a temporary file beside it; when that cannot be made, the folder is what
// stops the save, however writable the file itself is.
QString SaveFailure(const QSaveFile& file, const QString& path) {
  if (file.error() != QFileDevice::OpenError) return file.errorString();
  return QStringLiteral("the folder %1 cannot be written (%2)")
      .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), file.errorString());
}
}  // namespace

void TForm1::SetUpExports() {
  chooseSavePath_ = [this](const QString& caption, const QString& suggested, const QString& filter) {
    return SavePathFromDialog(this, caption, suggested, filter);
  };
  copyPicture_ = NewAction(this, QStringLiteral("Copy picture"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
                           QStringLiteral("The picture as an image, at its own pixel size"));
  savePicture_ = NewAction(this, QStringLiteral("Save picture as\u2026"), QKeySequence(Qt::CTRL | Qt::Key_S),
                           QStringLiteral("The picture as a PNG file"));
  // During a drop the table and the result are those of the needles dropped so far.
  copyTable_ = NewAction(this, QStringLiteral("Copy table"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                         QStringLiteral("The table as tab-separated values, with the column letters A to G first; "
                                        "during a drop, of the needles dropped so far"));
  saveTable_ = NewAction(this, QStringLiteral("Save table as\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                         QStringLiteral("The table as CSV, with the decimal point and no grouping, so that every "
                                        "spreadsheet reads it whatever its regional settings; during a drop, of "
                                        "the needles dropped so far"));
  copyResult_ = NewAction(this, QStringLiteral("Copy result"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                          QStringLiteral("The result, the run time, the 95% interval and the settings and seed of "
                                         "the run; during a drop, of the needles dropped so far"));
  // The keys act on the picture of the page shown; a menu's on its own picture.
  connect(copyPicture_, &QAction::triggered, this, [this] { RunGuarded([this] { CopyPicture(MenuPicture()); }); });
  connect(savePicture_, &QAction::triggered, this, [this] { RunGuarded([this] { SavePicture(MenuPicture()); }); });
  connect(copyTable_, &QAction::triggered, this, [this] { RunGuarded([this] { CopyTable(); }); });
  connect(saveTable_, &QAction::triggered, this, [this] { RunGuarded([this] { SaveTable(); }); });
  connect(copyResult_, &QAction::triggered, this, [this] { RunGuarded([this] { CopyResult(); }); });

  // The pictures take the focus when clicked, for the Menu key and Shift+F10,
  // without entering the Tab order. The result label takes none: a label
  // with the focus tells assistive technology of every new text, and the
  // plotted drop writes one for each needle. Ctrl+Shift+R copies it.
  for (QWidget* control : std::initializer_list<QWidget*>{Image1, Image2, Label1, Memo3}) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint& at) { ShowContextMenu(control, at); });
    if (control == Label1) continue;
    if (control != Memo3) control->setFocusPolicy(Qt::ClickFocus);
    auto* shiftF10 =
        new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), control, nullptr, nullptr, Qt::WidgetShortcut);
    connect(shiftF10, &QShortcut::activated, this,
            [this, control] { ShowContextMenu(control, control->rect().center()); });
  }
}

TImage* TForm1::MenuPicture() const {
  if (pictureMenu_) return menuPicture_;
  return PageControl1->currentWidget() == TabSheet2 ? Image2 : Image1;
}

// A menu opened from the keyboard comes at the mouse pointer, which may be
// anywhere: outside the control it opens at the control's centre.
void TForm1::ShowContextMenu(QWidget* control, QPoint at) {
  if (!control->rect().contains(at)) at = control->rect().center();
  UpdateExportActions();
  QMenu* menu = control == Memo3 ? Memo3->createStandardContextMenu(at) : new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setToolTipsVisible(true);
  menu->setObjectName(control->objectName() + QStringLiteral("Menu"));
  if (control == Memo3) {
    menu->addSeparator();
    menu->addActions({copyTable_, saveTable_});
  } else if (control == Label1) {
    menu->addAction(copyResult_);
  } else {
    // The menu's actions act on its picture while the menu lives; it is
    // deleted once closed.
    pictureMenu_ = menu;
    menuPicture_ = static_cast<TImage*>(control);
    menu->addActions({copyPicture_, savePicture_});
  }
  menu->popup(control->mapToGlobal(at));
}

void TForm1::UpdateExportActions() {
  const bool ran = !ColDrops.empty();
  copyTable_->setEnabled(ran);
  saveTable_->setEnabled(ran);
  copyResult_->setEnabled(ran);
}

void TForm1::CopyPicture(TImage* picture) {
  if (!picture->HasCanvas()) return;
  QGuiApplication::clipboard()->setImage(picture->Canvas().Image());
}

// Writes through a temporary file beside the target, which replaces the
// target only once all was written: a failed save leaves no part of a file.
bool TForm1::SaveFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, each write goes to the system at once: the write refused is
  // the one that says why.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteAll(file, bytes) && file.commit()) return true;
  const QString reason = SaveFailure(file, path);
  file.cancelWriting();
  QMessageBox* box =
      PlainTextBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                   QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), reason), this);
  box->setObjectName(QStringLiteral("SaveErrorBox"));
  OpenBox(box);
  return false;
}

// The path chosen; empty when cancelled.
QString TForm1::ChooseSavePath(const QString& caption, const QString& suggested, const QString& filter) {
  return chooseSavePath_ ? chooseSavePath_(caption, suggested, filter) : QString();
}

void TForm1::SavePicture(TImage* picture) {
  if (!picture->HasCanvas()) return;
  const QString name = picture == Image2 ? QStringLiteral("distribution.png") : QStringLiteral("needles.png");
  // Made in memory, the PNG is then written as any other bytes: a disk that
  // fills up is told as the system tells it, where the PNG writer writing to
  // the file would say only that it failed.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(picture->Canvas().Image()))
    throw std::runtime_error("The picture could not be made as PNG: " + writer.errorString().toStdString());
  if (DownloadInstead(png, name)) return;
  const QString path = ChooseSavePath(QStringLiteral("Save picture as"), name, QStringLiteral("PNG image (*.png)"));
  if (!path.isEmpty()) SaveFile(path, png);
}

RunSettings TForm1::ExportedRunSettings() const {
  RunSettings run = runSettings_;
  run.InProgress = dropRunning_;
  return run;
}

// The table of the run as far as it has been counted; a drop in progress or
// stopped says so in a last line of its own.
std::string TForm1::TableOfRun(const FormatSettings& settings, char separator, const char* lineEnd) const {
  const RunState run = CountedRun();
  const Distribution table = BuildDistribution(run, ChartVariantFor(run.NeedleCount), Image2->LogicalWidth(),
                                               Image2->LogicalHeight(), Image1->LogicalWidth(), settings, true);
  std::string text = separator == ',' ? TableCsv(table) : TableTsv(table);
  const std::string progress = ProgressLine(ExportedRunSettings(), run.NeedleCount, settings);
  if (!progress.empty()) text += progress + lineEnd;
  return text;
}

void TForm1::CopyTable() {
  if (ColDrops.empty()) return;
  QGuiApplication::clipboard()->setText(QString::fromUtf8(TableOfRun(settings_, '\t', "\n")));
}

void TForm1::SaveTable() {
  if (ColDrops.empty()) return;
  const QByteArray csv = QByteArray::fromStdString(TableOfRun(SeparatorsFrom(U".", U","), ',', "\r\n"));
  if (DownloadInstead(csv, QStringLiteral("distribution.csv"))) return;
  const QString path = ChooseSavePath(QStringLiteral("Save table as"), QStringLiteral("distribution.csv"),
                                      QStringLiteral("CSV (*.csv)"));
  if (!path.isEmpty()) SaveFile(path, csv);
}

// Everything in it comes from one count of needles: the run's, or during a
// drop the needles dropped so far, said in a first line with the run time so far.
QString TForm1::ResultReport() const {
  const RunState run = CountedRun();
  const RunSettings settings = ExportedRunSettings();
  QStringList lines;
  if (const std::string progress = ProgressLine(settings, run.NeedleCount, settings_); !progress.empty())
    lines << QString::fromUtf8(progress);
  if (run.NeedleCount > 0) {
    const auto text = ResultText(run, run.NeedleCount, settings_);
    lines << (text ? QString::fromUtf8(*text).split(QChar('\r'))
                   : QStringList{QString::fromUtf8(NoEstimateText(run.NeedleCount, settings_))});
  }
  lines << (settings.InProgress ? QString::fromUtf8(RunTimeText(RunSeconds(run), settings_)) : TimeLbl->Caption());
  if (const auto interval = EstimateUncertainty(run)) lines << QString::fromUtf8(UncertaintyText(*interval, settings_));
  lines << QString::fromUtf8(SettingsLine(settings, settings_)) << QString::fromUtf8(SeedLine(settings));
  return lines.join(QChar('\n')) + QChar('\n');
}

void TForm1::CopyResult() {
  if (ColDrops.empty()) return;
  QGuiApplication::clipboard()->setText(ResultReport());
}

}  // namespace buffon
