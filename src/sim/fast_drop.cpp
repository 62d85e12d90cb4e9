#include "sim/fast_drop.h"

#include <algorithm>

#include "sim/counting_kernels.h"
#include "sim/counting_threads.h"
#include "sim/lcg_jump.h"

namespace buffon {

namespace {
// Below this many needles a thread costs more to start than it saves.
constexpr int64_t kNeedlesPerThread = 1 << 20;
}  // namespace

void FastDropReference(RunState& run, Random& random) {
  const auto width = static_cast<uint32_t>(run.ColSine.size());
  for (int32_t i = 0; i < run.NeedleCount; ++i) {
    const double u = random.NextReal();
    const uint32_t col = random.NextInt(width);
    run.ColDrops[col] += 1;
    if (run.ColSine[col] > u) {
      run.Crossings += 1;
      run.ColCrossings[col] += 1;
    }
  }
}

void FastDrop(RunState& run, Random& random, unsigned threads, kernels::Path path, const ThreadStarter& startThread) {
  const int64_t needles = std::max(run.NeedleCount, 0);
  const auto width = static_cast<uint32_t>(run.ColSine.size());
  if (needles == 0 || width == 0) return;
  if (threads == 0) {
    threads = static_cast<unsigned>(
        std::clamp<int64_t>(needles / kNeedlesPerThread, 1, static_cast<int64_t>(CountingThreads::Cores())));
  }
  const kernels::FastTables tables = kernels::MakeFastTables(run.ColSine);
  const uint32_t start = random.State;
  // The needles are shared among the threads the system gave.
  CountingThreads pool(threads, startThread);
  const unsigned parts = pool.Count();
  std::vector<std::vector<uint32_t>> cells(parts, std::vector<uint32_t>(2 * width, 0));
  pool.Run([&](unsigned part) {
    const int64_t first = needles * part / parts, last = needles * (part + 1) / parts;
    kernels::CountFast(tables, JumpOf(2 * static_cast<uint64_t>(first)).Apply(start), last - first, cells[part].data(),
                       path);
  });
  for (uint32_t col = 0; col < width; ++col) {
    int64_t drops = 0, crossings = 0;
    for (const auto& c : cells) {
      drops += c[2 * col] + c[2 * col + 1];
      crossings += c[2 * col + 1];
    }
    run.ColDrops[col] += static_cast<int32_t>(drops);
    run.ColCrossings[col] += static_cast<int32_t>(crossings);
    run.Crossings += static_cast<int32_t>(crossings);
  }
  random.State = JumpOf(2 * static_cast<uint64_t>(needles)).Apply(start);
}

void FastDrop(RunState& run, Random& random, unsigned threads) { FastDrop(run, random, threads, kernels::BestPath()); }

}  // namespace buffon
