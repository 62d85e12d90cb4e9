// The third page: a watched run's needles dropped one at a time, at a speed
// chosen on a slider or by steps, drawn on the first page's grid with the
// crossed ones in red, and the run's figures after every needle.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "report/format.h"
#include "report/watched_run.h"
#include "ui/converge_plot.h"

class QPushButton;
class QSlider;

namespace buffon {

class TAnnouncer;
class TCanvas;
class TImage;
class TLabel;

// The colour of a needle that crossed a line: a red dark enough for a
// projector on white and apart from black for the common colour-vision
// deficiencies, which tell it by its lightness.
inline constexpr QRgb kCrossedNeedleColour = qRgb(213, 0, 0);
// The needle just dropped is drawn this wide until the next one.
inline constexpr int kLatestNeedleWidth = 3;
// The slider's speeds in needles a second, its last as fast as the machine goes.
inline constexpr int kWatchSpeeds[] = {1, 2, 5, 10, 50, 200, 1000, 0};
// The convergence plot keeps this many of the session's finished runs, the
// latest, each a series of at most a few thousand rows: enough for a set of
// repeated runs, in a bounded memory.
inline constexpr size_t kPreviousRunsKept = 20;

class TWatchPage : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    TImage* Field;
    QPushButton* Play;
    QSlider* Speed;
    TLabel* SpeedText;
    TLabel* Figures;
    TImage* Convergence;
    TAnnouncer* Announcer;  // the window's notification for a screen reader
  };
  // The first page's spacing and needle length, bounded as its drop bounds them.
  struct Shape {
    int32_t Spacing, Length;
    bool operator==(const Shape&) const = default;
  };
  // shape is read at each new run; guard runs the timer's work as the
  // window runs a handler, an error shown in its box.
  TWatchPage(const Controls& controls, std::function<Shape()> shape,
             std::function<void(const std::function<void()>&)> guard, QObject* parent);
  ~TWatchPage() override;

  // The generator's state for the page's runs, seeded as the first page's
  // generator is: a new run starts from it.
  void Seed(uint32_t state);
  // Starts the dropping, or pauses it.
  void PlayOrPause();
  bool Playing() const { return timer_.isActive(); }
  // Drops count needles at once (fewer when the run is full).
  void Step(int count);
  // A new run with the first page's settings, the generator going on.
  void NewRun();
  // The slider's position: an index into kWatchSpeeds.
  void SetSpeed(int index);
  // The first page's settings changed: taken at once by a run without
  // needles, otherwise said in the figures until the next run.
  void SettingsChanged();
  void SetFormatSettings(const FormatSettings& settings);

  // A finished run of the session, its whole series (as
  // WatchedRun::FinishedSeries gives it), becomes a previous run of the
  // convergence plot; a run without needles is left out. The page's own
  // runs are added as each ends at a new run; a new seed starts afresh.
  // The plot shows it when next drawn: a caller that adds many runs at once
  // draws it once after them.
  void AddFinishedRun(std::vector<ConvergencePoint> series);
  // Draws the convergence plot and its description anew.
  void ShowConvergence();

  const WatchedRun& Run() const { return *run_; }
  // The finished runs the plot shows, oldest first, and its axes now.
  const std::deque<std::vector<ConvergencePoint>>& PreviousRuns() const { return previous_; }
  const ConvergeView& Convergence() const { return convergence_; }
  // Tells a screen reader this text once, as the page tells its figures.
  void Announce(const QString& text);

 private:
  void StartRun(uint32_t generatorState);
  void Tick();
  void DropNeedles(int64_t count);
  void DropForAFrame();
  void DrawNeedle(TCanvas& canvas, const PlottedNeedle& needle, int width) const;
  void ShowField();
  void ShowFigures();
  void ShowPlayState();
  void AnnounceFigures(const QString& before = {});
  void DescribePictures(const ConvergeRuns& runs);
  void RestartPlayClock(int64_t dueAtOnce);

  Controls controls_;
  std::function<Shape()> shape_;
  std::function<void(const std::function<void()>&)> guard_;
  FormatSettings settings_;
  std::unique_ptr<WatchedRun> run_;
  Shape runShape_{};
  // The grid and every needle drawn so far, each in its own colour; the
  // field shows it with the latest needle drawn wide over it.
  std::unique_ptr<TCanvas> drawn_;
  std::optional<PlottedNeedle> latest_;
  std::deque<std::vector<ConvergencePoint>> previous_;
  ConvergeView convergence_;
  QTimer timer_;
  int speedIndex_ = 3;
  QElapsedTimer playClock_;
  // When the pictures were last described.
  QElapsedTimer described_;
  static constexpr int kPlayingDescriptionMs = 1000;
  int64_t dueAtStart_ = 0, droppedSincePlay_ = 0;
};

}  // namespace buffon
