// The program's one window: its controls built from form1.ui, the run state,
// and the handlers of its events.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "report/distribution.h"
#include "report/format.h"
#include "report/run_report.h"
#include "sim/plotted_drop.h"
#include "sim/run_state.h"
#include "ui/exporter.h"
#include "ui/page_bridge.h"

namespace Ui {
class Form1;
}

namespace buffon {

class TImage;
class TRepeatPanel;
class TRunDescription;
class TSpinEdit;
class TWatchPage;
class WatchedRun;
class TWindowActions;
class TWindowScale;

class TForm1 : public QWidget, private PlottedDropHost {
  Q_OBJECT
 public:
  // textHeight: the window font's text height on the screen, which scales
  // the whole layout when it is not the 13 it was drawn for, within 7 to 52;
  // 0 measures it.
  explicit TForm1(QWidget* parent = nullptr, int textHeight = 0);
  ~TForm1() override;

  // The stop flag: 0 lets a plotted drop go on, any other value stops it at its next yield.
  int32_t Tag = 0;

  void FastCalcBtnClick(QObject* sender);
  void FormActivate(QObject* sender);
  void GraphitBtnClick(QObject* sender);
  void StaticText1Click(QObject* sender);
  void SpacingEdtChange(QObject* sender);
  void NeedleEdtChange(QObject* sender);
  void StopBtnClick(QObject* sender);
  void PageControl1Change(QObject* sender);
  void PlayBtnClick(QObject* sender);
  void StepBtnClick(QObject* sender);
  void Step10BtnClick(QObject* sender);
  void Step100BtnClick(QObject* sender);
  void ResetBtnClick(QObject* sender);
  void SpeedTrkChange(QObject* sender);
  void RepeatBtnClick(QObject* sender);
  void RepeatCountEdtChange(QObject* sender);
  void RepeatSizeCmbChange(QObject* sender);

  // The program's home page, which a click on the bottom line opens, and what
  // opens it: the desktop's handler for web addresses unless told otherwise.
  void SetHomePage(const QUrl& address) { homePage_ = address; }
  void SetUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl_ = std::move(opener); }
  // The drops' counting threads: how many (0: as many as pay off) and what
  // starts them (std::thread unless told otherwise).
  void SetCountingThreads(unsigned threads, ThreadStarter start) {
    countingThreads_ = threads;
    startThread_ = std::move(start);
  }

  // Runs a handler the way the window's event dispatch does: an error that
  // leaves it is shown in the error box, and the window carries on.
  void RunGuarded(const std::function<void()>& handler);

  // Sets the controls and the generator's seed for the first drop: the run's
  // seed when one was given, else the time of day at the first activation.
  void SetFirstRun(const RunSettings& run, bool seedGiven);
  // What the last run was started with.
  const RunSettings& LastRunSettings() const { return runSettings_; }
  // The result, its run time, interval, settings and seed, as "Copy result" copies it.
  QString ResultReport() const;
  // What chooses a file to save to: Qt's file dialog unless told otherwise.
  // Given the caption, the suggested name and the filter; the whole name of
  // the file, suffix and all, or empty to cancel.
  void SetSavePathChooser(TExporter::SavePathChooser chooser) { exporter_.SetSavePathChooser(std::move(chooser)); }

  // Zoom: the layout scaled to factor times the screen's own text height,
  // within the text heights the layout allows; the keys step through
  // 0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3 and 4.
  void SetZoom(double factor);
  void StepZoom(int direction);
  // F11: full screen, the layout at the largest scale the screen holds, and back.
  void ToggleFullScreen();
  double Zoom() const;
  int TextHeight() const;

  const RunState& Run() const { return run_; }
  // The third page's run as far as it has been watched.
  const WatchedRun& Watched() const;
  // The third page's repeated runs.
  TRepeatPanel& Repeats() const { return *repeats_; }
  // The run as far as it has been counted: during a plotted drop's yields,
  // the needles dropped so far, with their own count; otherwise the run.
  RunState CountedRun() const { return dropRunning_ ? CountedSoFar(run_) : run_; }
  // The last run's settings as what is taken out of the window names them:
  // marked in progress while a drop runs.
  RunSettings ExportedRunSettings() const;
  const FormatSettings& Settings() const { return settings_; }
  bool Activated() const { return activated_; }

 signals:
  // The work of the first activation, its drop included, is done.
  void FirstActivationDone();

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void PlaceLayout();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void TellCoupledChange(const TSpinEdit* typedIn, const TSpinEdit* changed);
  class DropInProgress;
  void ResetRun();
  void DescribeRun(bool plotted);
  void DrawBinnedDistribution();
  void DrawColumnDistribution();
  void DrawDistribution(ChartVariant variant);
  void ShowSummary(int32_t n) override;
  void DrawNeedle(const NeedleLine& line) override;
  bool YieldAndCheckStop() override;
  bool PlottedDropTurn();
  void EndPlottedDrop();
  void EndFastDrop();

  void SetUpAccessibility();
  void SetUpActions();
  TImage* ActedOnPicture() const;
  void CopyPicture();
  void SavePicture();
  void CopyTable();
  void SaveTable();
  void CopyResult();
  void CopyData();
  void SaveData();
  std::string TableOfRun(const FormatSettings& settings, char separator, const char* lineEnd) const;
  void SetTabOrder();
  void ReadFormatSettings();
  void FirstActivation();
  // Binds a control's signal to a handler, run the way the window's event
  // dispatch runs it (RunGuarded).
  template <class Sender, class Signal>
  void Bind(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*)) {
    connect(sender, signal, this, [this, sender, handler] { RunGuarded([&] { (this->*handler)(sender); }); });
  }
  void SetUpWatchPage();
  std::pair<int32_t, int32_t> FirstPageShape() const;
  // Tells a screen reader the scale a zoom key left the window at.
  void TellZoom();

  std::unique_ptr<Ui::Form1> ui_;
  RunState run_;
  FormatSettings settings_;
  std::unique_ptr<TWindowScale> scale_;
  std::unique_ptr<TRunDescription> description_;
  std::unique_ptr<TWindowActions> actions_;
  TWatchPage* watch_ = nullptr;      // a child of the window
  TRepeatPanel* repeats_ = nullptr;  // a child of the window
  TExporter exporter_{this};
  QUrl homePage_;
  QString chartTold_;  // what the chart drawn last shows, told as its page is turned to
  std::function<bool(const QUrl&)> openUrl_;
  unsigned countingThreads_ = 0;
  ThreadStarter startThread_;
  bool activated_ = false;
  bool dropRunning_ = false;
  bool closeAfterDrop_ = false;
  std::optional<uint32_t> seed_;
  bool firstDropFast_ = false;
  RunSettings runSettings_;
  // A plotted drop going on in steps of the page's event loop, with what
  // holds the window busy until it ends.
  struct SteppedDrop;
  std::unique_ptr<SteppedDrop> steppedDrop_;
  // A page's fast drop while its workers count it.
  std::unique_ptr<DropInProgress> countedDrop_;
};

}  // namespace buffon
