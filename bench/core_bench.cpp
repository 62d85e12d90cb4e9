// Speed of both drops' counting, plain and on the fast kernels, of the
// formatter on the result texts, and of the distribution page's arithmetic.
#include <benchmark/benchmark.h>

#include "report/distribution.h"
#include "report/summary.h"
#include "sim/fast_drop.h"
#include "sim/plotted_drop.h"

namespace {

using namespace buffon;

// A stretch of 1,048,576 needles between two yields, spacing 20.
constexpr int32_t kStretch = 1 << 20;
struct PlottedBench {
  RunState run;
  Random random{12345};
  PlottedDropGeometry geometry;

  explicit PlottedBench(int32_t length) {
    ResetRunState(run, 0, 361);
    run.Spacing = 20;
    run.NeedleLength = length;
    geometry = {run.Spacing / 2.0, length / 2.0, 361, 312};
  }
};

// The first page's 1000 plotted needles made and placed on the picture,
// drawing nothing: the part of a plotted drop that decides where each needle
// lies, at spacing 20 and at 50, where the strip under the last line is
// widest for a run's height.
void PlacingPlottedNeedles(benchmark::State& state) {
  const auto spacing = static_cast<int32_t>(state.range(0));
  RunState run;
  ResetRunState(run, 0, 361);
  run.Spacing = spacing;
  run.NeedleLength = spacing;
  const PlottedDropGeometry geometry{spacing / 2.0, spacing / 2.0, 361, 312};
  Random random{12345};
  for (auto _ : state) {
    for (int32_t j = 0; j < kPlottedNeedles; ++j) {
      const PlottedNeedle needle = NextPlottedNeedle(run, random, geometry);
      benchmark::DoNotOptimize(needle);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPlottedNeedles);
}
BENCHMARK(PlacingPlottedNeedles)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

void CountingLoop(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  PlottedBench b(length);
  for (auto _ : state) {
    CountPlottedNeedles(b.run, b.random, b.geometry, 1000, 1000 + kStretch);
    benchmark::DoNotOptimize(b.run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * kStretch);
  state.SetLabel(length == b.run.Spacing ? "length = spacing" : "length = 2 x spacing");
}
BENCHMARK(CountingLoop)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// The same stretch of needles on the fast kernels: length, threads, vector path.
void CountingKernel(benchmark::State& state) {
  PlottedBench b(static_cast<int32_t>(state.range(0)));
  PlottedCounter counter(b.run, b.geometry, static_cast<unsigned>(state.range(1)),
                         state.range(2) ? kernels::Path::Avx2 : kernels::Path::Portable);
  for (auto _ : state) {
    counter.Count(b.run, b.random, 1000, 1000 + kStretch);
    benchmark::DoNotOptimize(b.run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * kStretch);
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
