// Taking a run out of the window: the context menus and keys that copy and
// save the pictures, the table and the result; the seed that repeats a run;
// and the zoom, which leaves every number as it is.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <tuple>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "report/run_report.h"
#include "tests/ui/test_classes.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/layout_properties.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

// A started window whose first drop is 1,000 plotted needles from seed 1.
std::unique_ptr<TForm1> StartedWindow(int textHeight = 0, double zoom = 1) {
  auto form = std::make_unique<TForm1>(nullptr, textHeight);
  RunSettings run;
  run.Seed = 1;
  run.Count = NeedleCountForItem(0);
  form->SetFirstRun(run, true);
  form->SetZoom(zoom);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  if (!QTest::qWaitFor([&] { return form->Activated(); }, 10000)) return nullptr;
  return form;
}

template <class T>
T* Child(QObject* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name));
}

// The context menu that is open, by its control's name, or none.
QMenu* OpenMenu(const char* control) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w);
        menu && menu->isVisible() && menu->objectName() == control + QString("Menu"))
      return menu;
  return nullptr;
}

// A menu's action by its text, without its mnemonic and the key shown after a tab.
QAction* ActionOf(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text().section('\t', 0, 0).remove('&') == text) return action;
  return nullptr;
}

// A right click as the window system delivers it, which opens a context menu.
void RightClick(QWidget* control, QPoint at) {
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, control->mapTo(window, at));
}

// The table the memo shows: each row's numbers, without its closing lines.
QList<QStringList> MemoRows(TForm1* form) {
  QList<QStringList> rows;
  for (const QString& line : Child<QPlainTextEdit>(form, "Memo3")->toPlainText().split('\n')) {
    const QStringList cells = line.simplified().split(' ');
    if (cells.size() == 7) rows << cells;
  }
  return rows;
}

QList<QStringList> Parsed(const QString& text, const QString& separator, const QString& lineEnd) {
  QList<QStringList> rows;
  QStringList lines = text.split(lineEnd);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (const QString& line : lines) rows << line.split(separator);
  return rows;
}

// Where saving must fail: a folder nobody may write into. root may write
// into any folder of a disk, but not into /proc; Wine shows it as Z:/proc.
QString UnwritableFolder(QTemporaryDir& temporary) {
#ifdef _WIN32
  (void)temporary;
  return "Z:/proc";
#else
  if (geteuid() == 0) return "/proc";
  const QString folder = temporary.filePath("read-only");
  QDir().mkdir(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  return folder;
#endif
}

class ExportTest : public QObject {
  Q_OBJECT
 private slots:
  void picturesCopyAndSaveFromTheirMenus() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    QString chosen;
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return chosen; });
    for (const char* name : {"Image1", "Image2"}) {
      auto* picture = Child<TImage>(form.get(), name);
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(QString(name) == "Image1" ? 0 : 1);
      QVERIFY(picture->isVisible());
      const QImage expected = picture->Canvas().Image().convertToFormat(QImage::Format_RGB32);

      // A right click opens the menu; "Copy picture" puts the picture's own pixels on the clipboard.
      QApplication::clipboard()->clear();
      RightClick(picture, QPoint(30, 30));
      QTRY_VERIFY(OpenMenu(name));
      QMenu* menu = OpenMenu(name);
      QCOMPARE(menu->actions().size(), 2);
      ActionOf(menu, "Copy picture")->trigger();
      menu->close();
      QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);

      // "Save picture as…" writes a PNG that reads back equal.
      chosen = temporary.filePath(QString(name) + "-saved.png");
      RightClick(picture, QPoint(30, 30));
      QTRY_VERIFY(OpenMenu(name));
      ActionOf(OpenMenu(name), QString::fromUtf8("Save picture as\u2026"))->trigger();
      OpenMenu(name)->close();
      QImage saved(chosen);
      QVERIFY2(!saved.isNull(), qPrintable(chosen));
      QCOMPARE(saved.size(), QSize(361, QString(name) == "Image1" ? 313 : 257));
      QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), expected);
    }
  }

  void aFailedSaveShowsABoxAndLeavesNoFile() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString folder = UnwritableFolder(temporary);
    const QString target = folder + "/needles.png";
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    auto* box = form->findChild<QMessageBox*>("SaveErrorBox");
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().startsWith("Could not save " + QDir::toNativeSeparators(target) + ": "),
             qPrintable(box->text()));
    QVERIFY(!QFile::exists(target));
    QVERIFY2(QDir(folder).exists(), qPrintable(folder));
    if (!folder.endsWith("/proc"))
      QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    box->close();
    // The window goes on: the next drop runs.
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    QCOMPARE(form->Run().NeedleCount, 1000);
  }

  // In German regional settings the table shows decimal commas: the copy
  // keeps them, the CSV file has decimal points.
  void tableCopiesAsTsvAndSavesAsCsv() {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto form = StartedWindow();
    QLocale::setDefault(before);
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString target = temporary.filePath("table.csv");
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    const QList<QStringList> shown = MemoRows(form.get());
    QCOMPARE(shown.size(), 13);
    QVERIFY(shown[0][3].contains(','));

    // The menu opened with Shift+F10 on the focused memo: its own edit actions, then the table's.
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(OpenMenu("Memo3"));
    QMenu* menu = OpenMenu("Memo3");
    QVERIFY(ActionOf(menu, "Select All"));
    QVERIFY(ActionOf(menu, "Copy"));
    QVERIFY(ActionOf(menu, "Save table as\u2026")->toolTip().contains("decimal point and no grouping"));
    ActionOf(menu, "Copy table")->trigger();
    menu->close();
    const QList<QStringList> copied = Parsed(QApplication::clipboard()->text(), "\t", "\n");
    QCOMPARE(copied.front(), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
    QCOMPARE(copied.mid(1), shown);

    // The Menu key opens it too; the CSV has the same numbers with points, lines ended by CR LF.
    // The Menu key as the window system delivers it (X11 and Windows alike):
    // a context menu event from the keyboard, at the mouse pointer.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(-5000, -5000), QPoint(-5000, -5000));
    QApplication::sendEvent(memo->viewport(), &menuKey);
    QTRY_VERIFY(OpenMenu("Memo3"));
    ActionOf(OpenMenu("Memo3"), "Save table as\u2026")->trigger();
    OpenMenu("Memo3")->close();
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    QVERIFY(csv.endsWith("\r\n"));
    const QList<QStringList> saved = Parsed(csv, ",", "\r\n");
    QCOMPARE(saved.front(), copied.front());
    QCOMPARE(saved.size(), copied.size());
    for (qsizetype row = 1; row < saved.size(); ++row) {
      for (qsizetype column = 0; column < 7; ++column) {
        QString german = copied[row][column];
        QCOMPARE(saved[row][column], german.replace(',', '.'));
        bool ok = false;
        saved[row][column].toDouble(&ok);
        QVERIFY(ok);
      }
    }
  }

  void resultCopiesWithItsSettingsAndSeed() {
    auto form = StartedWindow();
    QVERIFY(form);
    auto* result = Child<TLabel>(form.get(), "Label1");
    QApplication::clipboard()->clear();
    // The result takes no focus (a focused label would tell assistive
    // technology of each plotted needle's text); a right click opens its menu.
    QTest::mouseClick(result, Qt::LeftButton);
    QVERIFY(!result->hasFocus());
    RightClick(result, QPoint(10, 5));
    QTRY_VERIFY(OpenMenu("Label1"));
    ActionOf(OpenMenu("Label1"), "Copy result")->trigger();
    OpenMenu("Label1")->close();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.mid(0, 4), result->Caption().split('\r'));
    QCOMPARE(lines[4], Child<TLabel>(form.get(), "TimeLbl")->Caption());
    QVERIFY2(lines[5].startsWith("95% interval "), qPrintable(lines[5]));
    QCOMPARE(lines[6], "1,000 needles, line spacing 20, needle length 20, plotted drop, seed 1");
    QCOMPARE(lines[7], "seed 1: buffon --seed 1 --count 1000 repeats this");
    // The key of the window does the same from anywhere.
    QApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), lines.join('\n'));
  }

  // The picture keys act on the picture of the page shown.
  void keysCopyThePageShown() {
    auto form = StartedWindow();
    QVERIFY(form);
    for (const int page : {0, 1}) {
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(page);
      QApplication::clipboard()->clear();
      QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(QApplication::clipboard()->image().size(), QSize(361, page == 0 ? 313 : 257));
    }
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QApplication::clipboard()->text().startsWith("A\tB\tC\tD\tE\tF\tG\n"));
  }
};
const bool registered = Register<ExportTest>();

class SeedTest : public QObject {
  Q_OBJECT
 private slots:
  // Two starts with the same seed give the same result and table, the
  // printed run's too.
  void theSameSeedRepeatsTheRun() {
    QStringList captions, tables;
    for (int start = 0; start < 2; ++start) {
      auto form = StartedWindow();
      QVERIFY(form);
      captions << Child<TLabel>(form.get(), "Label1")->Caption();
      Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
      tables << Child<QPlainTextEdit>(form.get(), "Memo3")->toPlainText();
      QCOMPARE(form->LastRunSettings().Seed, 1u);
    }
    QCOMPARE(captions[1], captions[0]);
    QCOMPARE(tables[1], tables[0]);

    RunSettings run;
    run.Seed = 1;
    run.Count = 1000;
    const QStringList printed = QString::fromStdString(PrintedRun(run, FormatSettings{})).split('\n');
    QCOMPARE(printed.mid(0, 4), captions[0].split('\r'));
  }

  // The same seed and settings give the same texts and table at three zoom
  // levels on screens of two pixel densities.
  void everyScaleGivesTheSameNumbers() {
    QString caption, table;
    for (const int textHeight : {13, 20}) {
      for (const double zoom : {0.75, 1.0, 2.0}) {
        auto form = StartedWindow(textHeight, zoom);
        QVERIFY(form);
        QCOMPARE(form->TextHeight(), UsableTextHeight(textHeight * zoom));
        Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
        const QString shownCaption = Child<TLabel>(form.get(), "Label1")->Caption();
        const QString shownTable = Child<QPlainTextEdit>(form.get(), "Memo3")->toPlainText();
        if (caption.isEmpty()) {
          caption = shownCaption;
          table = shownTable;
        }
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownTable, table);
      }
    }
  }
};
const bool registeredSeed = Register<SeedTest>();

// Taken out of the window while a plotted drop yields, the result and the
// table are those of the needles dropped so far, and say so; once the drop
// is stopped, those of the stopped run, and say that.
class MidDropExportTest : public QObject {
  Q_OBJECT
 private slots:
  void resultAndTableDuringAndAfterAStoppedDrop() {
    auto form = StartedWindow();
    QVERIFY(form);
    QTemporaryDir temporary;
    const QString target = temporary.filePath("table.csv");
    form->SetSavePathChooser([&](const QString&, const QString&, const QString&) { return target; });
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(4);
    RunState counted;
    QString result, table, csv;
    QTimer keys;
    // Past the plotted needles, at a yield: the three keys, then STOP.
    connect(&keys, &QTimer::timeout, form.get(), [&] {
      if (form->CountedRun().NeedleCount <= 1000 || !result.isEmpty()) return;
      counted = form->CountedRun();
      QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
      result = QApplication::clipboard()->text();
      QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
      table = QApplication::clipboard()->text();
      QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      QFile file(target);
      if (file.open(QIODevice::ReadOnly)) csv = QString::fromUtf8(file.readAll());
      Child<QPushButton>(form.get(), "StopBtn")->click();
    });
    keys.start(0);
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    keys.stop();
    const int32_t n = counted.NeedleCount;
    QVERIFY2(n > 1000 && n < 10000000, qPrintable(QString::number(n)));
    QCOMPARE(form->Run().NeedleCount, n);

    const QString progress = QString("Drop in progress: %1 of 10000000 needles dropped so far.").arg(n);
    const QString seed = QString::number(form->LastRunSettings().Seed);
    const QStringList lines = result.split('\n');
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[9], "");
    QCOMPARE(lines[0], progress);
    QCOMPARE(lines[1], QString("%1 of %2 lines crossed gridline").arg(counted.Crossings).arg(n));
    QCOMPARE(lines[7], "10,000,000 needles, line spacing 20, needle length 20, plotted drop, seed " + seed);
    QCOMPARE(lines[8], QString("seed %1: buffon --seed %1 --count 10000000 repeats this run to its end").arg(seed));
    // The interval is that of the same needles: it holds the estimate, and
    // is as narrow as a million needles make it.
    const double estimate = lines[4].section("= ", -1).toDouble();
    const QStringList interval = lines[6].split(' ');
    QVERIFY2(interval.size() == 8 && interval[0] == "95%", qPrintable(lines[6]));
    const double low = interval[2].toDouble(), high = interval[4].toDouble();
    QVERIFY2(low < estimate && estimate < high && high - low < 0.05, qPrintable(lines[4] + " / " + lines[6]));
    QVERIFY2(lines[5].startsWith("Run time: "), qPrintable(lines[5]));

    // The table and its file: every row's needles add up to the same count,
    // and a last line says the drop was in progress.
    for (const auto& [text, separator, lineEnd] :
         {std::tuple{table, QString("\t"), QString("\n")}, std::tuple{csv, QString(","), QString("\r\n")}}) {
      const QList<QStringList> rows = Parsed(text, separator, lineEnd);
      QVERIFY2(rows.size() > 2, qPrintable(text.left(200)));
      QCOMPARE(rows.front(), QStringList({"A", "B", "C", "D", "E", "F", "G"}));
      QCOMPARE(rows.back(), QStringList{progress});
      qint64 drops = 0, crossings = 0;
      for (const QStringList& row : rows.mid(1, rows.size() - 2)) {
        QCOMPARE(row.size(), 7);
        drops += row[2].toLongLong();
        crossings += row[1].toLongLong();
      }
      QCOMPARE(drops, qint64{n});
      QVERIFY(crossings <= counted.Crossings);  // column B is truncated after its adjustment
    }

    // Stopped there: the same needles, said to be a stopped run.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList stopped = QApplication::clipboard()->text().split('\n');
    QCOMPARE(stopped[0], QString("Drop stopped after %1 needles.").arg(n));
    QCOMPARE(stopped[1], lines[1]);
    QCOMPARE(stopped[6], lines[6]);
    QCOMPARE(stopped[8], QString("seed %1: buffon --seed %1 --count 10000000 repeats this run, unstopped").arg(seed));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const QList<QStringList> stoppedTable = Parsed(QApplication::clipboard()->text(), "\t", "\n");
    QCOMPARE(stoppedTable.back(), QStringList{QString("Drop stopped after %1 needles.").arg(n)});
    QCOMPARE(stoppedTable.mid(0, stoppedTable.size() - 1), Parsed(table, "\t", "\n").mid(0, stoppedTable.size() - 1));
  }
};
const bool registeredMidDrop = Register<MidDropExportTest>();

class ZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void keysZoomInAndOutAndBack() {
    auto form = StartedWindow(13);
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    const struct {
      QKeyCombination key;
      int textHeight;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Plus, 16},  {Qt::CTRL | Qt::Key_Equal, 20}, {Qt::CTRL | Qt::Key_Minus, 16},
        {Qt::CTRL | Qt::Key_Minus, 13}, {Qt::CTRL | Qt::Key_Minus, 10}, {Qt::CTRL | Qt::Key_Minus, 7},
        {Qt::CTRL | Qt::Key_Minus, 7},  {Qt::CTRL | Qt::Key_0, 13},     {Qt::CTRL | Qt::Key_Plus, 16},
        {Qt::CTRL | Qt::Key_Plus, 20},  {Qt::CTRL | Qt::Key_Plus, 26},  {Qt::CTRL | Qt::Key_Plus, 33},
        {Qt::CTRL | Qt::Key_Plus, 39},  {Qt::CTRL | Qt::Key_Plus, 52},  {Qt::CTRL | Qt::Key_Plus, 52},
        {Qt::CTRL | Qt::Key_0, 13},
    };
    for (const auto& step : steps) {
      QTest::keyClick(form.get(), step.key.key(), step.key.keyboardModifiers());
      QCOMPARE(form->TextHeight(), step.textHeight);
      QCOMPARE(form->size(), QSize(ScaleToTextHeight(792, step.textHeight), ScaleToTextHeight(569, step.textHeight)));
      QCOMPARE(picture->size(),
               QSize(ScaleToTextHeight(361, step.textHeight), ScaleToTextHeight(313, step.textHeight)));
      QCOMPARE(Child<QWidget>(form.get(), "Label1")->font().pixelSize(), ScaleToTextHeight(11, step.textHeight));
      QCOMPARE(picture->Canvas().Image().size(), QSize(361, 313));
      // The run time is shown whole at every zoom.
      auto* time = Child<TLabel>(form.get(), "TimeLbl");
      QVERIFY2(time->text().startsWith("Run time: ") && time->width() >= time->sizeHint().width(),
               qPrintable(QString("%1: %2 < %3").arg(time->text()).arg(time->width()).arg(time->sizeHint().width())));
    }
  }

  // A zoom key pressed while a plotted drop yields rescales the window; the
  // drop goes on over the same picture, and its trimmed height (312 rows
  // during a drop) is kept until its end, then restored.
  void zoomDuringADrop() {
    auto form = StartedWindow(13);
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(5);
    int pressed = 0;
    QSize during;
    QTimer keys;
    connect(&keys, &QTimer::timeout, form.get(), [&] {
      if (pressed < 2) {
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        during = picture->size();
        ++pressed;
      } else {
        Child<QPushButton>(form.get(), "StopBtn")->click();
      }
    });
    keys.start(0);
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    keys.stop();
    QCOMPARE(pressed, 2);
    QCOMPARE(form->TextHeight(), 20);
    QCOMPARE(during, QSize(ScaleToTextHeight(361, 20), ScaleToTextHeight(312, 20)));
    QCOMPARE(picture->LogicalSize(), QSize(361, 313));
    QCOMPARE(picture->size(), QSize(ScaleToTextHeight(361, 20), ScaleToTextHeight(313, 20)));
    QCOMPARE(form->Run().ColDrops.size(), size_t{361});
    qint64 drops = 0;
    for (const int32_t d : form->Run().ColDrops) drops += d;
    QVERIFY(drops > 1000);
    QCOMPARE(drops, qint64{form->Run().NeedleCount});
    QVERIFY(!Child<QPushButton>(form.get(), "StopBtn")->isVisible());
  }

  // Twice as large, each picture pixel is shown as two by two: the grid line
  // at row 20 is the control's rows 40 and 41.
  void thePictureIsShownScaled() {
    auto form = StartedWindow(13, 2);
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    QCOMPARE(picture->size(), QSize(722, 626));
    const QImage canvas = picture->Canvas().Image();
    QCOMPARE(canvas.pixelColor(0, 20), QColor(Qt::blue));
    const QImage shown = picture->grab().toImage();
    QCOMPARE(shown.size(), QSize(722, 626));
    for (const int y : {38, 39, 40, 41, 42, 43}) {
      const QColor expected = canvas.pixelColor(0, y / 2);
      QCOMPARE(shown.pixelColor(0, y), expected);
      QCOMPARE(shown.pixelColor(1, y), expected);
    }
  }
};
const bool registeredZoom = Register<ZoomTest>();

}  // namespace
}  // namespace buffon::test

#include "export_test.moc"
