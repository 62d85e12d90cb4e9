// Speed of the plotted drop in the real window: a run of 1,000 needles draws
// and repaints every needle, so its time per needle is the cost of a plotted
// needle with its repaint. Run it under Xvfb for a figure that reaches a screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "ui/application.h"
#include "ui/form1.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  buffon::SetUpApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
