// Speed of the plotted drop in the real window: a run of 1,000 needles draws
// and repaints every needle, so its time per needle is the cost of a plotted
// needle with its repaint. Run it under Xvfb for a figure that reaches a screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "report/run_report.h"
#include "report/watched_run.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/converge_plot.h"
#include "ui/form1.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"
#include "ui/watch_page.h"

namespace {

void PlottedDropOf1000(benchmark::State& state) {
  buffon::TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("the window was never shown");
  QTest::qWait(1000);  // lets the first activation's drop finish
  form.findChild<buffon::TRadioGroup*>("CountGrp")->SetItemIndex(0);
  auto* button = form.findChild<QPushButton*>("GraphitBtn");
  for (auto _ : state) button->click();
  // Seconds per needle, shown with an SI prefix (m for milli, u for micro).
  state.counters["seconds_per_needle"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlottedDropOf1000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Turning to the distribution page after a run of 1,000,000 needles: the
// whole rebuild of chart and table, and the page shown.
void DistributionPageRebuild(benchmark::State& state) {
  buffon::TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("the window was never shown");
  QTest::qWait(1000);
  form.findChild<QPushButton*>("FastCalcBtn")->click();
  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  for (auto _ : state) {
    pages->setCurrentIndex(1);
    form.repaint();
    state.PauseTiming();
    pages->setCurrentIndex(0);
    state.ResumeTiming();
  }
}
BENCHMARK(DistributionPageRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key in a spin edit after the largest pastes a user can make: a megabyte
// of digits, 350,000 characters of mixed scripts, 350,000 pairs of
// direction overrides. Each iteration is a BackSpace or a digit with the
// field repainted; the slowest of them, against a frame of 16.7 ms at 60 Hz.
void KeyAfterLargestPaste(benchmark::State& state) {
  static const QString pastes[] = {
      QString(1 << 20, '7'),
      QString::fromUtf8("a\u0663\u05e2\u4e2d\u0928 ").repeated(350000 / 6),
      QString::fromUtf8("\u202e\u202c").repeated(350000),
  };
  buffon::TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("the window was never shown");
  QTest::qWait(1000);
  auto* field = form.findChild<buffon::TSpinEdit*>("SpacingEdt");
  field->setFocus();
  QGuiApplication::clipboard()->setText(pastes[state.range(0)]);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  field->repaint();
  double slowest = 0;
  int64_t keys = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(field, ++keys % 2 ? Qt::Key_Backspace : Qt::Key_5);
    field->repaint();
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["slowest_key_ms"] = slowest;
  state.counters["text_length"] = static_cast<double>(field->Text().size());
}
BENCHMARK(KeyAfterLargestPaste)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The third page's watched run at full speed in the real window, its field
// and convergence plot redrawn once a frame: each iteration is a second of
// the run playing, its needles counted.
void WatchedRunAtFullSpeed(benchmark::State& state) {
  buffon::TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) state.SkipWithError("the window was never shown");
  QTest::qWait(1000);
  form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
  auto* speed = form.findChild<QSlider*>("SpeedTrk");
  speed->setValue(speed->maximum());
  // Previous runs for the plot to draw beneath the current one.
  for (size_t i = 0; i < buffon::kPreviousRunsKept; ++i) {
    for (int j = 0; j < 10; ++j) form.findChild<QPushButton*>("Step100Btn")->click();
    form.findChild<QPushButton*>("ResetBtn")->click();
  }
  form.findChild<QPushButton*>("PlayBtn")->click();
  int64_t needles = 0;
  for (auto _ : state) {
    const int64_t before = form.Watched().Needles();
    QTest::qWait(1000);
    needles += form.Watched().Needles() - before;
  }
  form.findChild<QPushButton*>("PlayBtn")->click();
  state.counters["needles_per_second"] = benchmark::Counter(static_cast<double>(needles), benchmark::Counter::kIsRate);
  state.counters["needles_at_end"] = static_cast<double>(form.Watched().Needles());
}
BENCHMARK(WatchedRunAtFullSpeed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One redraw of the convergence plot, as each frame of a full-speed run
// makes it, with a current run of the given needles and the most previous
// runs kept, each of 1,000,000 needles.
void ConvergencePlotRedraw(benchmark::State& state) {
  const auto run = [](int64_t needles, uint32_t generatorState) {
    auto watched =
        std::make_unique<buffon::WatchedRun>(20, 20, buffon::kPictureWidth, buffon::kPictureHeight, generatorState);
    for (int64_t i = 0; i < needles; ++i) watched->Drop();
    return watched;
  };
  std::deque<std::vector<buffon::ConvergencePoint>> previous;
  uint32_t generatorState = 1;
  for (size_t i = 0; i < buffon::kPreviousRunsKept; ++i) {
    const auto finished = run(1'000'000, generatorState);
    previous.push_back(finished->FinishedSeries());
    generatorState = finished->GeneratorState();
  }
  const auto current = run(state.range(0), generatorState);
  buffon::TCanvas canvas(QSize(313, 204));
  const buffon::ConvergeRuns runs{current->Series(), current->Latest(), previous, 20, 20};
  for (auto _ : state) benchmark::DoNotOptimize(buffon::PaintConvergence(canvas, runs, buffon::FormatSettings{}));
  state.counters["series_rows"] = static_cast<double>(current->Series().size());
}
BENCHMARK(ConvergencePlotRedraw)->Arg(1000)->Arg(1'000'000)->Arg(30'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
