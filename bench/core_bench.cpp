// Speed of both drops' counting, plain and on the fast kernels, of the
// formatter on the result texts, and of the distribution page's arithmetic.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "report/distribution.h"
#include "report/summary.h"
#include "sim/counting_threads.h"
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
// One thread and every core of the machine.
void OneAndAllThreads(benchmark::internal::Benchmark* b, bool paths) {
  for (const int64_t threads : {int64_t{1}, static_cast<int64_t>(CountingThreads::Cores())}) {
    if (paths) {
      b->Args({threads, 0})->Args({threads, 1});
    } else {
      b->Arg(threads);
    }
  }
}
BENCHMARK(FastDropKernel)
    ->Apply([](benchmark::internal::Benchmark* b) { OneAndAllThreads(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fast drop of 10,000,000 needles on 1 .. all threads, 0 for as many as
// the drop chooses: more threads must never make it slower.
void FastDropOfTenMillion(benchmark::State& state) {
  RunState run;
  ResetRunState(run, 4, 361);
  Random random{12345};
  for (auto _ : state) {
    FastDrop(run, random, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(run.Crossings);
  }
  state.SetItemsProcessed(state.iterations() * run.NeedleCount);
}
BENCHMARK(FastDropOfTenMillion)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (const unsigned threads : {0u, 1u, 2u, 4u, 8u, 12u, CountingThreads::Cores()}) b->Arg(threads);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The machine's own limit beside the fast drop's: a loop of as many needles
// that shares nothing between its threads, neither memory nor cache lines (a
// generator step and an add a needle, in registers), taken in the same
// chunks from a shared counter on threads kept as the fast drop's are.
void ParallelReferenceLoop(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  constexpr int64_t kNeedles = 100'000'000;
  const int64_t chunks = threads == 1 ? 1 : 8 * int64_t{threads};
  CountingThreads pool(threads);
  std::vector<uint64_t> sums(64 * pool.Count());
  for (auto _ : state) {
    std::atomic<int64_t> next = 0;
    pool.Run([&](unsigned part) {
      uint64_t sum = 0;
      for (int64_t chunk; (chunk = next.fetch_add(1)) < chunks;) {
        uint32_t s = static_cast<uint32_t>(chunk);
        const int64_t first = kNeedles * chunk / chunks, last = kNeedles * (chunk + 1) / chunks;
        for (int64_t i = first; i < last; ++i) {
          s = s * Random::kMultiplier + Random::kIncrement;
          sum += s >> 31;
        }
      }
      sums[64 * part] = sum;
    });
    benchmark::DoNotOptimize(sums.data());
  }
  state.SetItemsProcessed(state.iterations() * kNeedles);
}
BENCHMARK(ParallelReferenceLoop)
    ->Apply([](benchmark::internal::Benchmark* b) { OneAndAllThreads(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
