// Speed of the plotted drop's counting past its drawn needles, and of the
// formatter on the result texts.
#include <benchmark/benchmark.h>

#include "report/distribution.h"
#include "report/summary.h"
#include "sim/fast_drop.h"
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

// The same stretch of needles on the fast kernels: length, threads, vector path.
void CountingKernel(benchmark::State& state) {
  const int32_t spacing = 20, length = static_cast<int32_t>(state.range(0));
  const int32_t needles = 1 << 20;
  RunState run;
  ResetRunState(run, 0, 361);
  run.Spacing = spacing;
  run.NeedleLength = length;
  Random random;
  random.State = 12345;
  const PlottedDropGeometry geometry{spacing / 2.0, length / 2.0, 361, 312};
  PlottedCounter counter(run, geometry, static_cast<unsigned>(state.range(1)),
                         state.range(2) ? kernels::Path::Avx2 : kernels::Path::Portable);
  for (auto _ : state) {
    counter.Count(run, random, 1000, 1000 + needles);
    benchmark::DoNotOptimize(run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * needles);
}
BENCHMARK(CountingKernel)->ArgsProduct({{20, 40}, {1, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

void FastDropReferenceLoop(benchmark::State& state) {
  RunState run;
  ResetRunState(run, 5, 361);
  Random random;
  random.State = 12345;
  for (auto _ : state) {
    FastDropReference(run, random);
    benchmark::DoNotOptimize(run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * run.NeedleCount);
}
BENCHMARK(FastDropReferenceLoop)->Unit(benchmark::kMillisecond);

void FastDropKernel(benchmark::State& state) {
  RunState run;
  ResetRunState(run, 5, 361);
  Random random;
  random.State = 12345;
  const auto threads = static_cast<unsigned>(state.range(0));
  const auto path = state.range(1) ? kernels::Path::Avx2 : kernels::Path::Portable;
  for (auto _ : state) {
    FastDrop(run, random, threads, path);
    benchmark::DoNotOptimize(run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * run.NeedleCount);
}
BENCHMARK(FastDropKernel)->ArgsProduct({{1, 15}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The distribution page's arithmetic and texts after a run of 1,000,000 needles.
void DistributionRows(benchmark::State& state) {
  RunState run;
  ResetRunState(run, 3, 361);
  Random random{12345};
  FastDrop(run, random, 1);
  const FormatSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(BuildDistribution(run, ChartVariant::Column, 361, 257, 361, settings));
}
BENCHMARK(DistributionRows)->Unit(benchmark::kMicrosecond);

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
