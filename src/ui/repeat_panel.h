// The third page's repeated runs: many runs of one size dropped at full
// speed from the page's generator, a slice a frame, the spread of their
// estimates drawn as a dot plot around pi, and their figures.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "report/format.h"
#include "report/repeated_runs.h"

class QComboBox;
class QPushButton;

namespace buffon {

class TImage;
class TLabel;
class TSpinEdit;
class TWatchPage;

// The sizes of a run offered, in needles.
inline constexpr int64_t kRepeatSizes[] = {10, 100, 1000, 10000, 100000};
// The colours of the spread picture: pi's line as the grid's lines, the
// band of pi +- the predicted standard error a light tint of it.
inline constexpr QRgb kSpreadPiColour = qRgb(0, 0, 255);
inline constexpr QRgb kSpreadBandColour = qRgb(214, 224, 255);
inline constexpr QRgb kSpreadDotColour = qRgb(0, 0, 0);
// A dot of the spread picture is this many pixels square.
inline constexpr int kSpreadDot = 5;

// Where the spread picture puts everything, in its pixels.
struct SpreadLayout {
  int PiX = 0, BandLeft = 0, BandRight = 0;
  // Each estimate's dot: its left, top corner, in the order of the runs
  // that have an estimate.
  std::vector<std::pair<int, int>> Dots;
  double Low = 0, High = 0;  // the estimates at the left and right edges
};
// The dots stand on the picture's bottom, each in the lowest row where it
// overlaps none of the dots before it; the scale is centred on pi and wide
// enough for four predicted errors and every estimate.
SpreadLayout LayOutSpread(const std::vector<double>& estimates, double predictedSe, int width, int height);

class TRepeatPanel : public QObject {
  Q_OBJECT
 public:
  struct Controls {
    QPushButton* Repeat;
    TSpinEdit* Count;
    QComboBox* Size;
    TImage* Spread;
    TLabel* Figures;
    TImage* Field;  // the page's field, whose size the runs' geometry takes
    // The page's own dropping controls, which wait while the repeats run:
    // the page's generator is the repeats' until they end.
    std::vector<QWidget*> Dropping;
  };
  struct Shape {
    int32_t Spacing, Length;
  };
  // shape gives the first page's settings as the page reads them; guard
  // runs the timer's work as the window runs a handler.
  TRepeatPanel(const Controls& controls, TWatchPage& page, std::function<Shape()> shape,
               std::function<void(const std::function<void()>&)> guard, QObject* parent);
  ~TRepeatPanel() override;

  // Each finished run with needles, the page's run ended by the repeats
  // first, then every repeat as it ends.
  void SetRunEnded(std::function<void(const std::vector<ConvergencePoint>&)> runEnded) {
    runEnded_ = std::move(runEnded);
  }
  // What the screen reader is told once when the repeats end.
  void SetAnnounce(std::function<void(const QString&)> announce) { announce_ = std::move(announce); }
  void SetFormatSettings(const FormatSettings& settings);

  // RepeatBtn: starts the repeats, or stops them while they run.
  void StartOrStop();
  bool Running() const { return timer_.isActive(); }
  // The runs' count or size was changed: the button says what it does.
  void ChoiceChanged();

  // The last repeats' finished runs, and as comma-separated values.
  const std::vector<RepeatedRunResult>& Finished() const;
  QString DataCsv() const;

 private:
  int Count() const;
  int64_t Size() const;
  void Start();
  void Tick();
  void Finish(bool stopped);
  void ShowButton();
  void ShowFigures();
  void ShowSpread();
  QString SpreadDescription() const;

  Controls controls_;
  TWatchPage& page_;
  std::function<Shape()> shape_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void(const std::vector<ConvergencePoint>&)> runEnded_;
  std::function<void(const QString&)> announce_;
  FormatSettings settings_;
  std::unique_ptr<RepeatedRuns> repeats_;
  QTimer timer_;
};

}  // namespace buffon
