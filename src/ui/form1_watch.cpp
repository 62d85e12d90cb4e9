// The third page set up on TForm1, and the handlers of its buttons and
// slider, which hand each press to the page's own class.
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include "ui/form1.h"
#include "ui/repeat_panel.h"
#include "ui/run_description.h"
#include "ui/spin_edit.h"
#include "ui/watch_page.h"
#include "ui_form1.h"

namespace buffon {

// Makes the page before the repeats panel, because the panel takes *watch_ by reference. It needs
// description_ and the controls of ui_ already built, since it dereferences both. The window is
// passed as parent to both objects, so watch_ and repeats_ are plain pointers that nothing here
// deletes.
void TForm1::SetUpWatchPage() {
  watch_ = new TWatchPage(
      {ui_->WatchImg, ui_->PlayBtn, ui_->SpeedTrk, ui_->SpeedLbl, ui_->WatchLbl, ui_->ConvergeImg,
       description_->Announcer()},
      [this] {
        // Read afresh at each call, so the page gets the spacing and length as they stand then,
        // not as they were at set-up.
        const auto [spacing, length] = FirstPageShape();
        return TWatchPage::Shape{spacing, length};
      },
      [this](const std::function<void()>& work) { RunGuarded(work); }, this);
  repeats_ = new TRepeatPanel(
      {ui_->RepeatBtn,
       ui_->RepeatCountEdt,
       ui_->RepeatSizeCmb,
       ui_->SpreadImg,
       ui_->RepeatLbl,
       ui_->WatchImg,
       {ui_->PlayBtn, ui_->StepBtn, ui_->Step10Btn, ui_->Step100Btn, ui_->ResetBtn}},
      *watch_,
      [this] {
        const auto [spacing, length] = FirstPageShape();
        return TRepeatPanel::Shape{spacing, length};
      },
      [this](const std::function<void()>& work) { RunGuarded(work); }, this);
  // Each finished run is a previous run of the convergence plot; the end
  // of the repeats is told as the page tells its figures.
  repeats_->SetRunEnded([this](const std::vector<ConvergencePoint>& series) { watch_->AddFinishedRun(series); });
  repeats_->SetAnnounce([this](const QString& text) { watch_->Announce(text); });
  // Connected last: from here on a signal can reach a handler, and the handlers use watch_ and
  // repeats_ without a null check.
  Bind(ui_->PlayBtn, &QPushButton::clicked, &TForm1::PlayBtnClick);
  Bind(ui_->StepBtn, &QPushButton::clicked, &TForm1::StepBtnClick);
  Bind(ui_->Step10Btn, &QPushButton::clicked, &TForm1::Step10BtnClick);
  Bind(ui_->Step100Btn, &QPushButton::clicked, &TForm1::Step100BtnClick);
  Bind(ui_->ResetBtn, &QPushButton::clicked, &TForm1::ResetBtnClick);
  Bind(ui_->SpeedTrk, &QSlider::valueChanged, &TForm1::SpeedTrkChange);
  Bind(ui_->RepeatBtn, &QPushButton::clicked, &TForm1::RepeatBtnClick);
  Bind(ui_->RepeatCountEdt, &TSpinEdit::Change, &TForm1::RepeatCountEdtChange);
  Bind(ui_->RepeatSizeCmb, &QComboBox::currentIndexChanged, &TForm1::RepeatSizeCmbChange);
}

// Valid only once SetUpWatchPage has run, as watch_ is null until then.
const WatchedRun& TForm1::Watched() const { return watch_->Run(); }

// Bind runs these handlers inside RunGuarded; called directly, an error goes on to the caller.
void TForm1::PlayBtnClick(QObject*) { watch_->PlayOrPause(); }
void TForm1::StepBtnClick(QObject*) { watch_->Step(1); }
void TForm1::Step10BtnClick(QObject*) { watch_->Step(10); }
void TForm1::Step100BtnClick(QObject*) { watch_->Step(100); }
void TForm1::ResetBtnClick(QObject*) { watch_->NewRun(); }
// Bind's lambda drops the signal's argument, so the new speed is read back from the slider.
void TForm1::SpeedTrkChange(QObject*) { watch_->SetSpeed(ui_->SpeedTrk->value()); }
void TForm1::RepeatBtnClick(QObject*) { repeats_->StartOrStop(); }
// Count and size share one call, which carries no value.
void TForm1::RepeatCountEdtChange(QObject*) { repeats_->ChoiceChanged(); }
void TForm1::RepeatSizeCmbChange(QObject*) { repeats_->ChoiceChanged(); }

}  // namespace buffon
