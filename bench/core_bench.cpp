// Speed of the plotted drop's counting past its drawn needles, and of the
// formatter on the result texts.
#include <benchmark/benchmark.h>

#include "report/summary.h"
#include "sim/plotted_drop.h"

namespace {

using namespace buffon;

void CountingLoop(benchmark::State& state) {
  const int32_t spacing = 20, length = static_cast<int32_t>(state.range(0));
  const int32_t needles = 1 << 20;
  RunState run;
  ResetRunState(run, 0, 361);
  run.Spacing = spacing;
  run.NeedleLength = length;
  Random random;
  random.State = 12345;
  const PlottedDropGeometry geometry{spacing / 2.0, length / 2.0, 361, 312};
  for (auto _ : state) {
    CountPlottedNeedles(run, random, geometry, 1000, 1000 + needles);
    benchmark::DoNotOptimize(run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * needles);
  state.SetLabel(length == spacing ? "length = spacing" : "length = 2 x spacing");
}
BENCHMARK(CountingLoop)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void SummaryTexts(benchmark::State& state) {
  RunState run;
  run.Crossings = 636'620;
  run.Spacing = 20;
  run.NeedleLength = 20;
  const FormatSettings settings;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ResultText(run, 1'000'000, settings));
    benchmark::DoNotOptimize(RunTimeText(2.345, settings));
  }
}
BENCHMARK(SummaryTexts);

}  // namespace
