#include "ui/watch_page.h"

#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>

#include "ui/announcer.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_bridge.h"

namespace buffon {

namespace {
// The timer fires once a frame; at full speed a frame's needles are dropped
// within this many milliseconds, so that the window never waits a frame.
constexpr int kFrameMs = 16;
constexpr int kFullSpeedBudgetMs = 6;
// At full speed the clock is read once every this many needles.
constexpr int kNeedlesBetweenClockReads = 256;

// Up to this speed a screen reader is told each needle as it falls; faster
// ones would come before the last was spoken.
constexpr int kMostToldNeedlesASecond = 2;

bool TellsEachNeedle(int speed) { return speed > 0 && speed <= kMostToldNeedlesASecond; }

// "needle 7 crossed a line; 5 of 7 crossed; estimate 2.80": the needle just
// dropped and the run with it.
QString NeedleTold(const PlottedNeedle& needle, const WatchedRun& run, const FormatSettings& settings) {
  static const char* const kCrossed[] = {"crossed no line", "crossed a line", "crossed two lines"};
  const auto n = static_cast<double>(run.Needles());
  std::string text = Format("needle %.0n ", {n}, settings) + kCrossed[std::clamp<int>(needle.Crossings, 0, 2)];
  text += Format("; %.0n of %.0n crossed", {static_cast<double>(run.CrossedNeedles()), n}, settings);
  const auto interval = run.Interval();
  text += interval ? Format("; estimate %.2f", {interval->Estimate}, settings) : std::string("; no estimate yet");
  return QString::fromUtf8(text);
}

std::string SpeedText(int index, const FormatSettings& settings) {
  const int speed = kWatchSpeeds[index];
  if (speed == 0) return "Speed: as fast as the machine goes";
  if (speed == 1) return "Speed: 1 needle a second";
  return Format("Speed: %.0n needles a second", {static_cast<double>(speed)}, settings);
}
}  // namespace

TWatchPage::TWatchPage(const Controls& controls, std::function<Shape()> shape,
                       std::function<void(const std::function<void()>&)> guard, QObject* parent)
    : QObject(parent), controls_(controls), shape_(std::move(shape)), guard_(std::move(guard)) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { guard_([this] { Tick(); }); });
  speedIndex_ = controls_.Speed->value();
  StartRun(0);
}

TWatchPage::~TWatchPage() = default;

void TWatchPage::Seed(uint32_t state) { StartRun(state); }

void TWatchPage::SetFormatSettings(const FormatSettings& settings) {
  settings_ = settings;
  controls_.SpeedText->SetCaption(SpeedText(speedIndex_, settings_));
  ShowFigures();
}

void TWatchPage::NewRun() {
  // The ending run becomes a previous run of the plot.
  AddFinishedRun(run_->FinishedSeries());
  StartRun(run_->GeneratorState());
}

void TWatchPage::StartRun(uint32_t generatorState) {
  runShape_ = shape_();
  const int width = controls_.Field->LogicalWidth();
  run_ = std::make_unique<WatchedRun>(runShape_.Spacing, runShape_.Length, width, controls_.Field->LogicalHeight(),
                                      generatorState);
  // The grid as the first page draws it.
  drawn_ = std::make_unique<TCanvas>(controls_.Field->LogicalSize());
  drawn_->SetPenColor(Qt::blue);
  for (const int32_t row : GridRows(run_->Geometry().Height, runShape_.Spacing)) {
    drawn_->MoveTo(0, row);
    drawn_->LineTo(width, row);
  }
  latest_.reset();
  ShowField();
  ShowFigures();
}

void TWatchPage::AddFinishedRun(std::vector<ConvergencePoint> series) {
  if (series.empty() || series.back().Needles <= 0) return;
  previous_.push_back(std::move(series));
  while (previous_.size() > kPreviousRunsKept) previous_.pop_front();
}

void TWatchPage::SettingsChanged() {
  if (run_->Needles() == 0 && shape_() != runShape_) {
    NewRun();
  } else {
    ShowFigures();
  }
}

// A pause tells the figures it stopped at.
void TWatchPage::PlayOrPause() {
  if (Playing()) {
    timer_.stop();
    ShowPlayState();
    // Described now, the pictures say what the pause shows.
    ShowConvergence();
    AnnounceFigures(QStringLiteral("Paused."));
    return;
  }
  if (!run_->Full()) {
    // The first needle falls at once.
    RestartPlayClock(1);
    timer_.start();
    Tick();
  }
  ShowPlayState();
}

void TWatchPage::SetSpeed(int index) {
  speedIndex_ = std::clamp(index, 0, static_cast<int>(std::size(kWatchSpeeds)) - 1);
  controls_.SpeedText->SetCaption(SpeedText(speedIndex_, settings_));
  // The new speed counts from now, without a needle at once.
  if (Playing()) RestartPlayClock(0);
}

void TWatchPage::RestartPlayClock(int64_t dueAtOnce) {
  playClock_.start();
  dueAtStart_ = dueAtOnce;
  droppedSincePlay_ = 0;
}

void TWatchPage::Step(int count) {
  DropNeedles(count);
  ShowField();
  ShowFigures();
  AnnounceFigures();
}

// At a set speed, the needles due by the clock since the dropping started;
// a late frame catches up, by at most a second's needles.
void TWatchPage::Tick() {
  const int speed = kWatchSpeeds[speedIndex_];
  const int64_t before = run_->Needles();
  if (speed == 0) {
    DropForAFrame();
  } else {
    const auto due =
        dueAtStart_ + static_cast<int64_t>(std::floor(playClock_.nsecsElapsed() * 1e-9 * speed)) - droppedSincePlay_;
    const int64_t count = std::min<int64_t>(due, speed);
    droppedSincePlay_ += std::max<int64_t>(due, 0);
    if (count > 0) DropNeedles(count);
  }
  const bool ended = run_->Full();
  if (ended) timer_.stop();
  ShowField();
  ShowFigures();
  ShowPlayState();
  if (ended) {
    AnnounceFigures();
  } else if (TellsEachNeedle(speed) && latest_ && run_->Needles() > before) {
    Announce(NeedleTold(*latest_, *run_, settings_));
  }
}

void TWatchPage::DropForAFrame() {
  QElapsedTimer frame;
  frame.start();
  while (!run_->Full() && frame.elapsed() < kFullSpeedBudgetMs) DropNeedles(kNeedlesBetweenClockReads);
}

void TWatchPage::DropNeedles(int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const std::optional<PlottedNeedle> needle = run_->Drop();
    if (!needle) break;
    DrawNeedle(*drawn_, *needle, 1);
    latest_ = needle;
  }
}

void TWatchPage::DrawNeedle(TCanvas& canvas, const PlottedNeedle& needle, int width) const {
  canvas.SetPenColor(needle.Crossings > 0 ? QColor(kCrossedNeedleColour) : QColor(Qt::black));
  canvas.SetPenWidth(width);
  canvas.MoveTo(needle.Line.X1, needle.Line.Y1);
  // Both ends drawn, as on the first page: a needle's last row may be the line it crosses.
  canvas.LineToEnd(needle.Line.X2, needle.Line.Y2);
}

void TWatchPage::ShowField() {
  TCanvas& canvas = controls_.Field->Canvas();
  canvas.CopyFrom(*drawn_);
  if (latest_) DrawNeedle(canvas, *latest_, kLatestNeedleWidth);
  controls_.Field->MarkDrawn();
}

// A screen reader names the button by what a press does now.
void TWatchPage::ShowPlayState() {
  const QString caption = Playing() ? QStringLiteral("Pause") : QStringLiteral("Start");
  // Set only when it changes: each name set is an event for the screen
  // reader, and this runs at every frame of a run.
  if (controls_.Play->accessibleName() == caption) return;
  controls_.Play->setText(caption);
  controls_.Play->setAccessibleName(caption);
}

void TWatchPage::Announce(const QString& text) { controls_.Announcer->Announce(text); }

// The figures as WatchLbl shows them, read as sentences; the interval's
// line, which ends in its standard error's bracket, is one too.
void TWatchPage::AnnounceFigures(const QString& before) {
  QStringList lines = controls_.Figures->Caption().split(QChar('\r'));
  for (QString& line : lines)
    if (line.endsWith(QChar(')'))) line += QChar('.');
  const QString figures = Sentences(lines.join(QChar('\r')));
  Announce(before.isEmpty() ? figures : before + QChar(' ') + figures);
}

void TWatchPage::ShowFigures() {
  const auto n = static_cast<double>(run_->Needles()), k = static_cast<double>(run_->Crossings());
  std::string text = Format("Needles n: %.0n\rCrossings k: %.0n", {n, k}, settings_);
  if (n > 0) text += Format("\rCrossings per needle k/n: %.4f", {k / n}, settings_);
  if (const auto interval = run_->Interval()) {
    text += Format("\rEstimate of pi: %.6f", {interval->Estimate}, settings_);
    // Appended in two, not as "\r" + text: GCC 12 warns falsely of an overlap there.
    text += '\r';
    text += UncertaintyText(*interval, settings_);
    const double distance = interval->Estimate - kPi;
    text += Format(distance < 0 ? "\rDistance from pi: %.6f below" : "\rDistance from pi: %.6f above",
                   {std::abs(distance)}, settings_);
  } else {
    text += "\rEstimate of pi: no estimate yet";
  }
  if (run_->Full()) text += "\rThe run is full: start a new run";
  const Shape next = shape_();
  if (next != runShape_)
    text += Format("\rSpacing %d and needle length %d apply from the next run", {next.Spacing, next.Length}, settings_);
  controls_.Figures->SetCaption(text);
  // Qt for WebAssembly reaches no screen reader: the page holds the figures too.
  ShowInPage("figures", QString::fromStdString(text).replace(QChar('\r'), QChar('\n')));
  // The plot draws the same figures.
  ShowConvergence();
}

void TWatchPage::ShowConvergence() {
  TImage* plot = controls_.Convergence;
  const ConvergeRuns runs{run_->Series(), run_->Latest(), previous_, runShape_.Spacing, runShape_.Length};
  convergence_ = PaintConvergence(plot->Canvas(), runs, settings_);
  plot->MarkDrawn();
  DescribePictures(runs);
}

// Each new description is an event for a screen reader; at a needle a
// frame they would flood it, and a screen reader flooded drops the
// notifications it should speak. While the run plays the pictures are
// described once a second, and at once when it pauses or steps.
void TWatchPage::DescribePictures(const ConvergeRuns& runs) {
  if (Playing() && described_.isValid() && described_.elapsed() < kPlayingDescriptionMs) return;
  described_.start();
  const QString field = QString::fromUtf8(
      Format("%.0n needles dropped, %.0n of them crossed a line",
             {static_cast<double>(run_->Needles()), static_cast<double>(run_->CrossedNeedles())}, settings_));
  if (controls_.Field->accessibleDescription() != field) controls_.Field->setAccessibleDescription(field);
  TImage* plot = controls_.Convergence;
  const QString description = QString::fromUtf8(ConvergeDescription(runs, settings_));
  if (plot->accessibleDescription() != description) plot->setAccessibleDescription(description);
}

}  // namespace buffon
