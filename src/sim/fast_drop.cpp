#include "sim/fast_drop.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "sim/counting_kernels.h"
#include "sim/counting_threads.h"
#include "sim/lcg_jump.h"

namespace buffon {

namespace {

// Below this many needles a thread costs more to wake than it saves: on 15
// cores, 10,000,000 needles took longer on all 15 threads than on 8 to 12,
// and take 9 so.
constexpr int64_t kNeedlesPerThread = 1 << 20;
// Each thread's share comes in this many chunks on average, taken as the
// thread gets to them: a thread the machine runs slower (a core shared with
// another) takes fewer, and no thread waits long for the slowest.
constexpr int64_t kChunksPerThread = 8;
// And no chunk is longer than this, on one thread too: a browser first runs
// the counting loop as its quickly compiled code, and a call that has begun
// there stays there to its end, at two and a half times the optimised
// code's time a needle. Taken in chunks, the drop is on the optimised code
// from the first few on.
constexpr int64_t kLongestChunk = 1 << 20;
// The chunks call the counting loop through this pointer, which no
// optimiser sees through, so that the loop is never inlined into the loop
// over the chunks: a call of its own for each chunk, which is what lets the
// browser switch to the optimised code between two chunks.
void (*volatile const countFast)(const kernels::FastTables&, uint32_t, int64_t, uint32_t*,
                                 kernels::Path) = &kernels::CountFast;
// Each thread's cells start on a page of their own, so that no two threads
// write into one cache line (nor the prefetcher's pair of lines).
constexpr size_t kCellAlignment = 4096;

// The cells of every part, each part's on its own pages.
class PartCells {
 public:
  PartCells(unsigned parts, uint32_t size)
      : stride_((size * sizeof(uint32_t) + kCellAlignment - 1) / kCellAlignment * kCellAlignment / sizeof(uint32_t)),
        size_(size),
        memory_(new (std::align_val_t{kCellAlignment}) uint32_t[stride_ * parts]()) {}

  uint32_t* Part(unsigned part) { return memory_.get() + stride_ * part; }
  const uint32_t* Part(unsigned part) const { return memory_.get() + stride_ * part; }
  uint32_t Size() const { return size_; }

 private:
  struct AlignedDelete {
    void operator()(uint32_t* p) const { ::operator delete[](p, std::align_val_t{kCellAlignment}); }
  };
  size_t stride_;
  uint32_t size_;
  std::unique_ptr<uint32_t[], AlignedDelete> memory_;
};

// The threads of the fast drops, started at the first drop that needs them
// and kept until the program ends, so that a drop wakes them instead of
// starting them. A drop made while another has them (from another thread)
// starts its own.
class KeptThreads {
 public:
  // The kept threads if they are free and as many, else a pool of its own.
  std::unique_lock<std::mutex> Take(unsigned threads, std::unique_ptr<CountingThreads>& own, CountingThreads*& pool) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock() && threads <= CountingThreads::Cores()) {
      if (!kept_) kept_ = std::make_unique<CountingThreads>(CountingThreads::Cores());
      pool = kept_.get();
      return lock;
    }
    own = std::make_unique<CountingThreads>(threads);
    pool = own.get();
    return {};
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<CountingThreads> kept_;
};

KeptThreads& FastDropThreads() {
  static KeptThreads threads;
  return threads;
}

unsigned ThreadsPayingOff(int64_t needles) {
  return static_cast<unsigned>(
      std::clamp<int64_t>(needles / kNeedlesPerThread, 1, static_cast<int64_t>(CountingThreads::Cores())));
}

// Counts the needles on `parts` threads of the pool, in chunks from a shared
// counter, each chunk's first state jumped to from `start`.
void CountInChunks(CountingThreads& pool, unsigned parts, const kernels::FastTables& tables, uint32_t start,
                   int64_t needles, kernels::Path path, PartCells& cells) {
  const int64_t chunks = std::min<int64_t>(
      needles, std::max<int64_t>(parts == 1 ? 1 : kChunksPerThread * parts, (needles - 1) / kLongestChunk + 1));
  std::atomic<int64_t> next = 0;
  pool.Run(
      [&](unsigned part) {
        for (int64_t chunk; (chunk = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
          const int64_t first = needles * chunk / chunks, last = needles * (chunk + 1) / chunks;
          countFast(tables, JumpOf(2 * static_cast<uint64_t>(first)).Apply(start), last - first, cells.Part(part),
                    path);
        }
      },
      parts);
}

// Adds the parts' cells, part(p) giving the cell tables of part p, into the run.
template <class Part>
void AddCells(RunState& run, unsigned parts, uint32_t width, Part part) {
  for (uint32_t col = 0; col < width; ++col) {
    int64_t drops = 0, crossings = 0;
    for (unsigned p = 0; p < parts; ++p) {
      for (int table = 0; table < kernels::kCellTables; ++table) {
        const uint32_t* c = part(p) + table * 2 * width + 2 * col;
        drops += c[0] + c[1];
        crossings += c[1];
      }
    }
    run.ColDrops[col] += static_cast<int32_t>(drops);
    run.ColCrossings[col] += static_cast<int32_t>(crossings);
    run.Crossings += static_cast<int32_t>(crossings);
  }
}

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
  if (threads == 0) threads = ThreadsPayingOff(needles);
  const kernels::FastTables tables = kernels::MakeFastTables(run.ColSine);
  const uint32_t start = random.State;
  // A drop given its own way of starting threads (the tests') starts them;
  // the others wake the kept ones.
  std::unique_ptr<CountingThreads> own;
  CountingThreads* pool = nullptr;
  std::unique_lock<std::mutex> kept;
  if (startThread || threads == 1) {
    own = std::make_unique<CountingThreads>(threads, startThread);
    pool = own.get();
  } else {
    kept = FastDropThreads().Take(threads, own, pool);
  }
  // The needles are shared among the threads the system gave.
  const unsigned parts = std::min(threads, pool->Count());
  PartCells cells(parts, kernels::kCellTables * 2 * width);
  CountInChunks(*pool, parts, tables, start, needles, path, cells);
  AddCells(run, parts, width, [&cells](unsigned part) { return cells.Part(part); });
  random.State = JumpOf(2 * static_cast<uint64_t>(needles)).Apply(start);
}

FastDropShares::FastDropShares(const RunState& run, uint32_t start, int32_t chunkNeedles)
    : tables_(kernels::MakeFastTables(run.ColSine)), start_(start), needles_(std::max(run.NeedleCount, 0)) {
  const int64_t chunk = std::max(chunkNeedles, 1);
  chunks_ = static_cast<int32_t>(tables_.Width == 0 ? 0 : (needles_ + chunk - 1) / chunk);
}

FastDropChunk FastDropShares::Chunk(int32_t k) const {
  const int64_t first = needles_ * k / chunks_, last = needles_ * (k + 1) / chunks_;
  return {JumpOf(2 * static_cast<uint64_t>(first)).Apply(start_), static_cast<int32_t>(last - first)};
}

void FastDropShares::Finish(RunState& run, Random& random, const uint32_t* cells) const {
  if (chunks_ == 0) return;
  AddCells(run, 1, tables_.Width, [cells](unsigned) { return cells; });
  random.State = JumpOf(2 * static_cast<uint64_t>(needles_)).Apply(start_);
}

void FastDrop(RunState& run, Random& random, unsigned threads) { FastDrop(run, random, threads, kernels::BestPath()); }

}  // namespace buffon
