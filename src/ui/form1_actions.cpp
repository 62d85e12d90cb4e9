// TForm1's keyed actions and menus, wired to what they do: the zoom, and
// the pictures, the table and the result taken out of the window.
#include <QByteArray>
#include <string>

#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/run_texts.h"
#include "ui/window_actions.h"
#include "ui/window_scale.h"
#include "ui_form1.h"

namespace buffon {

void TForm1::SetZoom(double factor) { scale_->SetZoom(factor); }

void TForm1::StepZoom(int direction) { scale_->StepZoom(direction); }

double TForm1::Zoom() const { return scale_->Zoom(); }

int TForm1::TextHeight() const { return scale_->TextHeight(); }

// The keys act on the picture of the page shown; a menu's on its own picture.
TImage* TForm1::ActedOnPicture() const {
  if (TImage* picture = actions_->MenuPicture()) return picture;
  if (ui_->PageControl1->currentWidget() == ui_->TabSheet3) return ui_->WatchImg;
  return ui_->PageControl1->currentWidget() == ui_->TabSheet2 ? ui_->Image2 : ui_->Image1;
}

void TForm1::SetUpActions() {
  actions_ = std::make_unique<TWindowActions>(
      TWindowActions::Controls{this, {ui_->Image1, ui_->Image2}, ui_->Label1, ui_->Memo3, ui_->StaticText1});
  actions_->SetRunTaken([this] { return !run_.ColDrops.empty(); });
  actions_->On(WindowAction::Stop, [this] {
    if (ui_->StopBtn->isVisible()) ui_->StopBtn->click();
  });
  actions_->On(WindowAction::ZoomIn, [this] { StepZoom(+1); });
  actions_->On(WindowAction::ZoomOut, [this] { StepZoom(-1); });
  actions_->On(WindowAction::ZoomReset, [this] { SetZoom(1); });
  const auto guarded = [this](void (TForm1::*exportRun)()) {
    return [this, exportRun] { RunGuarded([this, exportRun] { (this->*exportRun)(); }); };
  };
  actions_->On(WindowAction::CopyPicture, guarded(&TForm1::CopyPicture));
  actions_->On(WindowAction::SavePicture, guarded(&TForm1::SavePicture));
  actions_->On(WindowAction::CopyTable, guarded(&TForm1::CopyTable));
  actions_->On(WindowAction::SaveTable, guarded(&TForm1::SaveTable));
  actions_->On(WindowAction::CopyResult, guarded(&TForm1::CopyResult));
  // The third page's keys press its buttons, as a click would.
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
  const QString name = picture == ui_->Image2     ? QStringLiteral("distribution.png")
                       : picture == ui_->WatchImg ? QStringLiteral("watched_needles.png")
                                                  : QStringLiteral("needles.png");
  exporter_.SaveImage(picture->Canvas().Image(), name);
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
  return buffon::ResultReport(CountedRun(), ExportedRunSettings(), ui_->TimeLbl->Caption(), settings_);
}

void TForm1::CopyResult() {
  if (!run_.ColDrops.empty()) TExporter::CopyText(ResultReport());
}

}  // namespace buffon
