// TForm1's keyed actions and menus, wired to what they do: the zoom, and
// the pictures, the table and the result taken out of the window.
#include <QApplication>
#include <QByteArray>
#include <string>

#include "report/data_table.h"
#include "report/repeated_runs.h"
#include "ui/announcer.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/repeat_panel.h"
#include "ui/run_description.h"
#include "ui/run_texts.h"
#include "ui/watch_page.h"
#include "ui/window_actions.h"
#include "ui/window_scale.h"
#include "ui_form1.h"

namespace buffon {

void TForm1::SetZoom(double factor) { scale_->SetZoom(factor); }

void TForm1::StepZoom(int direction) { scale_->StepZoom(direction); }

// Back from full screen to the state before: maximised, or at its zoom.
void TForm1::ToggleFullScreen() {
  if (isFullScreen())
    setWindowState(windowState() & ~Qt::WindowFullScreen);
  else
    setWindowState(windowState() | Qt::WindowFullScreen);
}

double TForm1::Zoom() const { return scale_->Zoom(); }

// The scale the window is at, which a step at the end of the steps, or one
// the screen holds less of, leaves other than asked for.
void TForm1::TellZoom() { description_->Announcer()->Announce(QStringLiteral("Zoom %1%").arg(qRound(Zoom() * 100))); }

int TForm1::TextHeight() const { return scale_->TextHeight(); }

// A menu's actions act on its own picture; the keys on the picture of the
// page shown that has the focus, else on the page's first picture.
TImage* TForm1::ActedOnPicture() const {
  if (TImage* picture = actions_->MenuPicture()) return picture;
  if (auto* focused = qobject_cast<TImage*>(QApplication::focusWidget());
      focused && ui_->PageControl1->currentWidget()->isAncestorOf(focused))
    return focused;
  if (ui_->PageControl1->currentWidget() == ui_->TabSheet3) return ui_->WatchImg;
  return ui_->PageControl1->currentWidget() == ui_->TabSheet2 ? ui_->Image2 : ui_->Image1;
}

void TForm1::SetUpActions() {
  actions_ = std::make_unique<TWindowActions>(TWindowActions::Controls{
      this, {ui_->Image1, ui_->Image2}, ui_->Label1, ui_->Memo3, ui_->StaticText1, ui_->PageControl1});
  actions_->SetRunTaken([this] { return !run_.ColDrops.empty(); });
  actions_->On(WindowAction::Stop, [this] {
    if (ui_->StopBtn->isVisible()) ui_->StopBtn->click();
  });
  actions_->On(WindowAction::ZoomIn, [this] {
    StepZoom(+1);
    TellZoom();
  });
  actions_->On(WindowAction::ZoomOut, [this] {
    StepZoom(-1);
    TellZoom();
  });
  actions_->On(WindowAction::ZoomReset, [this] {
    SetZoom(1);
    TellZoom();
  });
  actions_->On(WindowAction::FullScreen, [this] { ToggleFullScreen(); });
  for (const auto& [action, step] : {std::pair{WindowAction::NextPage, 1}, std::pair{WindowAction::PreviousPage, -1}}) {
    const int by = step;
    actions_->On(action, [this, by] {
      const int pages = ui_->PageControl1->count();
      ui_->PageControl1->setCurrentIndex((ui_->PageControl1->currentIndex() + by + pages) % pages);
    });
  }
  const auto guarded = [this](void (TForm1::*exportRun)()) {
    return [this, exportRun] { RunGuarded([this, exportRun] { (this->*exportRun)(); }); };
  };
  actions_->On(WindowAction::CopyPicture, guarded(&TForm1::CopyPicture));
  actions_->On(WindowAction::SavePicture, guarded(&TForm1::SavePicture));
  actions_->On(WindowAction::CopyTable, guarded(&TForm1::CopyTable));
  actions_->On(WindowAction::SaveTable, guarded(&TForm1::SaveTable));
  actions_->On(WindowAction::CopyResult, guarded(&TForm1::CopyResult));
  actions_->On(WindowAction::CopyData, guarded(&TForm1::CopyData));
  actions_->On(WindowAction::SaveData, guarded(&TForm1::SaveData));
  // The third page's pictures, each with the data it shows: the series
  // ends with the run's figures now, as the plot does.
  const auto series = [this](const FormatSettings& settings) {
    return SeriesTable(watch_->Run().FinishedSeries(), settings);
  };
  actions_->AddPicture(ui_->WatchImg,
                       {QStringLiteral("watched_needles.png"), QStringLiteral("convergence.csv"), series});
  actions_->AddPicture(ui_->ConvergeImg,
                       {QStringLiteral("convergence.png"), QStringLiteral("convergence.csv"), series});
  actions_->AddPicture(ui_->SpreadImg, {QStringLiteral("repeated_runs.png"), QStringLiteral("repeated_runs.csv"),
                                        [this](const FormatSettings& settings) {
                                          return RepeatedRunsTable(repeats_->Finished(), settings);
                                        }});
  // The third page's keys press its buttons, as a click would, unless the
  // control with the focus uses the key itself.
  actions_->KeepOwnKeys(ui_->TabSheet3);
  const std::pair<WindowAction, QPushButton*> pageKeys[] = {{WindowAction::WatchPlay, ui_->PlayBtn},
                                                            {WindowAction::WatchStep, ui_->StepBtn},
                                                            {WindowAction::WatchStep10, ui_->Step10Btn},
                                                            {WindowAction::WatchStep100, ui_->Step100Btn},
                                                            {WindowAction::WatchNewRun, ui_->ResetBtn}};
  // A named pointer, not a structured binding: clang 14 cannot capture one.
  for (const auto& key : pageKeys) {
    QPushButton* const button = key.second;
    actions_->On(key.first, [button] { button->click(); });
  }
}

void TForm1::CopyPicture() {
  if (TImage* picture = ActedOnPicture(); picture->HasCanvas()) TExporter::CopyImage(picture->Canvas().Image());
}

void TForm1::SavePicture() {
  TImage* picture = ActedOnPicture();
  if (!picture->HasCanvas()) return;
  const auto* exports = actions_->ExportsOf(picture);
  const QString name = exports                  ? exports->PictureName
                       : picture == ui_->Image2 ? QStringLiteral("distribution.png")
                                                : QStringLiteral("needles.png");
  exporter_.SaveImage(picture->Canvas().Image(), name);
}

// On the clipboard in the user's separators, for a spreadsheet to paste;
// in a file as CSV that every spreadsheet reads whatever its settings.
void TForm1::CopyData() {
  if (const auto* exports = actions_->ExportsOf(ActedOnPicture()))
    if (const DataTable table = exports->Data(settings_); !table.empty())
      TExporter::CopyText(QString::fromUtf8(JoinedTable(table, '\t', "\n")));
}

void TForm1::SaveData() {
  const auto* exports = actions_->ExportsOf(ActedOnPicture());
  if (!exports) return;
  const DataTable table = exports->Data(SeparatorsFrom(U".", U","));
  if (table.empty()) return;
  exporter_.SaveBytes(QByteArray::fromStdString(JoinedTable(table, ',', "\r\n")), QStringLiteral("Save data as"),
                      exports->DataName, QStringLiteral("CSV (*.csv)"));
}

RunSettings TForm1::ExportedRunSettings() const {
  RunSettings run = runSettings_;
  run.InProgress = dropRunning_;
  return run;
}

std::string TForm1::TableOfRun(const FormatSettings& settings, char separator, const char* lineEnd) const {
  const ChartSize chart{ui_->Image2->LogicalWidth(), ui_->Image2->LogicalHeight(), ui_->Image1->LogicalWidth()};
  return buffon::TableOfRun(CountedRun(), ExportedRunSettings(), chart, settings, separator, lineEnd);
}

void TForm1::CopyTable() {
  if (!run_.ColDrops.empty()) TExporter::CopyText(QString::fromUtf8(TableOfRun(settings_, '\t', "\n")));
}

void TForm1::SaveTable() {
  if (run_.ColDrops.empty()) return;
  const QByteArray csv = QByteArray::fromStdString(TableOfRun(SeparatorsFrom(U".", U","), ',', "\r\n"));
  exporter_.SaveBytes(csv, QStringLiteral("Save table as"), QStringLiteral("distribution.csv"),
                      QStringLiteral("CSV (*.csv)"));
}

QString TForm1::ResultReport() const {
  return buffon::ResultReport(CountedRun(), ExportedRunSettings(), ui_->TimeLbl->Caption(), settings_,
                              RepeatLink(ExportedRunSettings()));
}

void TForm1::CopyResult() {
  if (!run_.ColDrops.empty()) TExporter::CopyText(ResultReport());
}

}  // namespace buffon
