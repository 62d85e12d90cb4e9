// Speed of the plotted drop in the real window: a run of 1,000 needles draws
// and repaints every needle, so its time per needle is the cost of a plotted
// needle with its repaint. Run it under Xvfb for a figure that reaches a screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "ui/application.h"
#include "ui/form1.h"
#include "ui/radio_group.h"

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
