/*
 * Drops a batch of equal-sized runs in short slices on a timer and shows their estimates of pi as
 * figures, a dot plot and an accessible description. A press of the button leads to Start, which
 * builds the batch from the page's generator state, or to Finish, which gives the generator state
 * back to the page; between them Tick does the dropping and redraws. The active timer is itself
 * the running state, so it is started or stopped before the button's caption is set. A finished
 * batch stays until the next start replaces it, so its figures and data can still be read.
 */
#include "ui/repeat_panel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "sim/plotted_drop.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/spin_edit.h"
#include "ui/watch_page.h"

namespace buffon {

namespace {
// A slice of the repeats' work stays within this many milliseconds, so the
// window never waits a frame; the clock is read every this many needles.
constexpr int kSliceMs = 10;
constexpr int64_t kNeedlesBetweenClockReads = 2048;

std::string RunsOf(int count, int64_t size, const FormatSettings& settings) {
  return Format("%.0n runs of %.0n", {static_cast<double>(count), static_cast<double>(size)}, settings);
}

// A run without an interval has no estimate and is skipped, so the result can be shorter than runs
// and its indices do not match theirs.
std::vector<double> Estimates(const std::vector<RepeatedRunResult>& runs) {
  std::vector<double> estimates;
  for (const RepeatedRunResult& run : runs)
    if (run.Interval) estimates.push_back(run.Interval->Estimate);
  return estimates;
}
}  // namespace

SpreadLayout LayOutSpread(const std::vector<double>& estimates, double predictedSe, int width, int height) {
  SpreadLayout layout;
  double half = 4 * predictedSe;
  // An estimate beyond four errors widens both sides alike, with 5% to spare: with an error of
  // 0.05, half is 0.2, but an estimate 0.4 from pi makes it 0.42.
  for (const double e : estimates) half = std::max(half, 1.05 * std::abs(e - kPi));
  // Written so that a NaN is caught as well as a zero; x divides by half.
  if (!(half > 0)) half = 1;
  layout.Low = kPi - half;
  layout.High = kPi + half;
  // The centre pixel of a value; a dot is centred on its estimate's.
  const int usable = width - kSpreadDot;
  // Low falls on pixel 2 and High on width - 3, so a dot of 5 pixels fits at either edge. With a
  // width of 165 and an error of 0.05, pi is at 82 and the band runs from 62 to 102.
  const auto x = [&](double value) {
    return kSpreadDot / 2 + static_cast<int>(std::lround((value - layout.Low) / (2 * half) * usable));
  };
  layout.PiX = x(kPi);
  layout.BandLeft = x(kPi - predictedSe);
  layout.BandRight = x(kPi + predictedSe);
  const int pitch = kSpreadDot + 1, rows = std::max(1, height / pitch);
  std::vector<std::vector<int>> taken(static_cast<size_t>(rows));
  for (const double e : estimates) {
    const int left = x(e) - kSpreadDot / 2;
    // The lowest row free at this place; when every row is full, the top one.
    int row = 0;
    // Dots in a row need left edges at least 6 pixels apart, which leaves a gap of one pixel. The
    // search ends at the top row without testing it, so dots may overlap there.
    while (row + 1 < rows && std::any_of(taken[static_cast<size_t>(row)].begin(), taken[static_cast<size_t>(row)].end(),
                                         [&](int other) { return std::abs(other - left) < pitch; }))
      ++row;
    taken[static_cast<size_t>(row)].push_back(left);
    // In a height of 60, row 0 has its top at 55 and fills the pixels down to 59; row 1 starts at
    // 49.
    layout.Dots.emplace_back(left, height - pitch * (row + 1) + 1);
  }
  return layout;
}

TRepeatPanel::TRepeatPanel(const Controls& controls, TWatchPage& page, std::function<Shape()> shape,
                           std::function<void(const std::function<void()>&)> guard, QObject* parent)
    : QObject(parent), controls_(controls), page_(page), shape_(std::move(shape)), guard_(std::move(guard)) {
  // An interval of 0 fires whenever the event loop has dealt with its waiting events, so input is
  // handled between slices.
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, [this] { guard_([this] { Tick(); }); });
  SetFormatSettings(settings_);
}

TRepeatPanel::~TRepeatPanel() = default;

void TRepeatPanel::SetFormatSettings(const FormatSettings& settings) {
  settings_ = settings;
  // Read before clear(), which drops the selection. On the first fill there is none, and entry 2,
  // 1000 needles, is chosen.
  const int index = controls_.Size->currentIndex();
  controls_.Size->clear();
  for (const int64_t size : kRepeatSizes)
    controls_.Size->addItem(QString::fromUtf8(Format("%.0n needles", {static_cast<double>(size)}, settings_)));
  controls_.Size->setCurrentIndex(index >= 0 ? index : 2);
  ShowButton();
  ShowFigures();
  ShowSpread();
}

// A count typed beyond the field's bounds is taken at its bound.
int TRepeatPanel::Count() const {
  const TSpinEdit& edit = *controls_.Count;
  // std::clamp needs its lower bound not to exceed its upper one; should the maximum be below the
  // minimum, the minimum is taken.
  return std::clamp(edit.Value(), edit.MinValue(), std::max(edit.MinValue(), edit.MaxValue()));
}

int64_t TRepeatPanel::Size() const {
  const int index = std::clamp(controls_.Size->currentIndex(), 0, static_cast<int>(std::size(kRepeatSizes)) - 1);
  return kRepeatSizes[index];
}

const std::vector<RepeatedRunResult>& TRepeatPanel::Finished() const {
  // Lets a reference be returned before the first start. A reference into repeats_ lasts only
  // until the next start replaces the batch.
  static const std::vector<RepeatedRunResult> none;
  return repeats_ ? repeats_->Finished() : none;
}

QString TRepeatPanel::DataCsv() const { return QString::fromUtf8(RepeatedRunsCsv(Finished())); }

void TRepeatPanel::ChoiceChanged() {
  if (!Running()) ShowButton();
}

void TRepeatPanel::StartOrStop() {
  if (Running()) {
    Finish(true);
  } else {
    Start();
  }
}

// The page's run ends here, and its generator goes on in the repeats.
void TRepeatPanel::Start() {
  if (page_.Playing()) page_.PlayOrPause();
  if (page_.Run().Needles() > 0 && runEnded_) runEnded_(page_.Run().FinishedSeries());
  const Shape shape = shape_();
  repeats_ = std::make_unique<RepeatedRuns>(shape.Spacing, shape.Length, controls_.Field->LogicalWidth(),
                                            controls_.Field->LogicalHeight(), Count(), Size(),
                                            page_.Run().GeneratorState(), [this](const WatchedRun& run) {
                                              if (runEnded_) runEnded_(run.FinishedSeries());
                                            });
  for (QWidget* control : controls_.Dropping) control->setEnabled(false);
  // Tick returns at once and ShowButton shows the start caption unless the timer is active, so
  // this comes before both.
  timer_.start();
  ShowButton();
  Tick();
}

void TRepeatPanel::Tick() {
  if (!repeats_ || !Running()) return;
  QElapsedTimer slice;
  // The clock is read only between calls of DropFor, so a slice can run over its limit by the
  // length of one call.
  slice.start();
  while (!repeats_->Done() && slice.elapsed() < kSliceMs) repeats_->DropFor(kNeedlesBetweenClockReads);
  if (repeats_->Done()) {
    Finish(false);
  } else {
    ShowFigures();
    ShowSpread();
    // The runs handed on in this slice, drawn once.
    page_.ShowConvergence();
  }
}

// Stopped early, the run under way is left out; either way the page's next
// run starts where the repeats left the generator.
void TRepeatPanel::Finish(bool stopped) {
  // Stopped first, so that ShowButton below finds the repeats no longer running.
  timer_.stop();
  for (QWidget* control : controls_.Dropping) control->setEnabled(true);
  page_.Seed(repeats_->GeneratorState());
  ShowButton();
  ShowFigures();
  ShowSpread();
  if (!announce_) return;
  QString text = controls_.Figures->Caption();
  // The caption's lines are parted by carriage returns; joined, they are announced as one sentence
  // such as "Repeated runs stopped; 3 of 20 runs of 100; Mean: 3.1502".
  text.replace(QChar('\r'), QStringLiteral("; "));
  if (stopped) text = QStringLiteral("Repeated runs stopped; ") + text;
  announce_(text);
}

// While the repeats run the button stops them; otherwise its caption says
// what a press starts, with the count and size chosen.
void TRepeatPanel::ShowButton() {
  const QString caption =
      Running() ? QStringLiteral("Stop the runs") : QString::fromUtf8(RunsOf(Count(), Size(), settings_));
  controls_.Repeat->setText(caption);
  controls_.Repeat->setAccessibleName(caption);
}

void TRepeatPanel::ShowFigures() {
  if (!repeats_) {
    controls_.Figures->SetCaption(std::string("No repeated runs yet"));
    return;
  }
  const RepeatSpread spread = repeats_->Spread();
  std::string text = Format(
      "%.0n of %.0n runs of %.0n",
      {static_cast<double>(spread.Runs), static_cast<double>(repeats_->Count()), static_cast<double>(repeats_->Size())},
      settings_);
  text += spread.Mean ? Format("\rMean: %.4f", {*spread.Mean}, settings_) : std::string("\rMean: none yet");
  text += spread.ObservedSd ? Format("\rObserved SD: %.4f", {*spread.ObservedSd}, settings_)
                            : std::string("\rObserved SD: none yet");
  text += Format("\rPredicted SE: %.4f", {spread.PredictedSe}, settings_);
  // With 20 runs finished and 18 estimates, the line added reads "2 without a crossing"; with an
  // estimate for every run it is left out.
  if (spread.Estimated < spread.Runs)
    text += Format("\r%.0n without a crossing", {static_cast<double>(spread.Runs - spread.Estimated)}, settings_);
  controls_.Figures->SetCaption(text);
}

void TRepeatPanel::ShowSpread() {
  TImage& picture = *controls_.Spread;
  TCanvas& canvas = picture.Canvas();
  const int width = picture.LogicalWidth(), height = picture.LogicalHeight();
  canvas.SetBrushColor(Qt::white);
  // The picture is painted afresh each time, from back to front: white, band, pi's line, dots.
  // FillRect leaves out its right and bottom edges, hence the + 1 that keeps the band's last
  // pixel.
  canvas.FillRect(0, 0, width, height);
  if (repeats_) {
    const SpreadLayout layout =
        LayOutSpread(Estimates(repeats_->Finished()), repeats_->Spread().PredictedSe, width, height);
    canvas.SetBrushColor(QColor(kSpreadBandColour));
    canvas.FillRect(layout.BandLeft, 0, layout.BandRight + 1, height);
    canvas.SetPenColor(QColor(kSpreadPiColour));
    canvas.SetPenWidth(1);
    canvas.MoveTo(layout.PiX, 0);
    canvas.LineTo(layout.PiX, height);
    canvas.SetBrushColor(QColor(kSpreadDotColour));
    for (const auto& dot : layout.Dots)
      canvas.FillRect(dot.first, dot.second, dot.first + kSpreadDot, dot.second + kSpreadDot);
  }
  picture.MarkDrawn();
  picture.setAccessibleDescription(SpreadDescription());
}

QString TRepeatPanel::SpreadDescription() const {
  if (!repeats_ || repeats_->Finished().empty())
    return QStringLiteral("Dot plot of the repeated runs' estimates around pi: no runs yet");
  const std::vector<double> estimates = Estimates(repeats_->Finished());
  const RepeatSpread spread = repeats_->Spread();
  std::string text = "Dot plot of the estimates of " + RunsOf(spread.Runs, repeats_->Size(), settings_) + " needles";
  // Runs may have finished with no estimate among them; minmax_element would then give the end
  // iterator, which must not be read, so the range is left out.
  if (!estimates.empty()) {
    const auto [low, high] = std::minmax_element(estimates.begin(), estimates.end());
    text += Format(", from %.4f to %.4f", {*low, *high}, settings_);
  }
  text += Format(", around pi's line, shaded within the predicted standard error %.4f of it", {spread.PredictedSe},
                 settings_);
  return QString::fromUtf8(text);
}

}  // namespace buffon
