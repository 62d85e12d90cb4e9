#include "sim/plotted_drop.h"

#include <algorithm>

#include "sim/lcg_jump.h"

namespace buffon {

namespace {

struct Needle {
  double Y, Theta, H;
  int32_t Col;
};

// The two draws every needle takes, in their order: the distance, then the
// angle; the extent across the lines comes from the column's sine.
inline Needle DrawNeedle(Random& random, const RunState& run, const PlottedDropGeometry& g) {
  Needle n;
  n.Y = random.NextReal() * g.HalfSpacing;
  n.Theta = random.NextReal() * kPi;
  n.Col = AngleColumn(n.Theta, g.Width);
  n.H = g.HalfLength * run.ColSine[n.Col];
  return n;
}

inline void CountNeedle(RunState& run, const Needle& n, const PlottedDropGeometry& g) {
  run.ColDrops[n.Col] += 1;
  const int32_t k = NeedleCrossings(n.Y, n.H, g.HalfSpacing, g.HalfLength, run.Spacing);
  run.Crossings += k;
  run.ColCrossings[n.Col] += k;
}

// The two further draws of a plotted needle, the column x and the row r, and
// its line through the rounded centre row.
inline NeedleLine PlotLine(Random& random, const Needle& n, const PlottedDropGeometry& g) {
  const double x = static_cast<double>(random.NextInt(static_cast<uint32_t>(g.Width - 2)) + 1);
  const auto r = static_cast<int32_t>(random.NextInt(static_cast<uint32_t>(g.Height)));
  const double yc = std::nearbyint(r + n.Y - g.HalfSpacing);
  const double dx = g.HalfLength * std::cos(n.Theta);
  return {static_cast<int32_t>(x + dx), static_cast<int32_t>(yc - n.H), static_cast<int32_t>(x - dx),
          static_cast<int32_t>(yc + n.H)};
}
}  // namespace

std::vector<int32_t> GridRows(int32_t height, int32_t spacing) {
  std::vector<int32_t> rows;
  const int32_t lines = height / spacing;
  rows.reserve(static_cast<size_t>(std::max(lines, 0)));
  for (int32_t i = 1; i <= lines; ++i) rows.push_back(i * spacing);
  return rows;
}

void CountPlottedNeedles(RunState& run, Random& random, const PlottedDropGeometry& geometry, int32_t first,
                         int32_t last) {
  for (int32_t j = first; j < last; ++j) CountNeedle(run, DrawNeedle(random, run, geometry), geometry);
}

namespace {
// A stretch between two yields is 1,048,576 needles; past this many threads
// each one's share is too small to pay for waking it.
constexpr unsigned kMostPlottedThreads = 8;
}  // namespace

PlottedCounter::PlottedCounter(const RunState& run, const PlottedDropGeometry& geometry, unsigned threads,
                               kernels::Path path, const ThreadStarter& startThread)
    : geometry_(geometry),
      tables_(kernels::MakePlottedTables(run.ColSine, geometry.HalfSpacing, geometry.HalfLength, run.Spacing)),
      path_(path) {
  if (!tables_.Usable) return;
  if (threads == 0) threads = std::min(CountingThreads::Cores(), kMostPlottedThreads);
  if (threads > 1) {
    threads_ = std::make_unique<CountingThreads>(threads, startThread);
    // Refused every worker, the counter counts on the calling thread alone.
    if (threads_->Count() == 1) threads_.reset();
  }
  cells_.assign(Threads(), std::vector<uint32_t>(3 * tables_.Width));
}

void PlottedCounter::Count(RunState& run, Random& random, int32_t first, int32_t last) {
  if (!tables_.Usable) {
    CountPlottedNeedles(run, random, geometry_, first, last);
    return;
  }
  const int64_t needles = std::max(last - first, 0);
  const uint32_t start = random.State;
  const auto parts = static_cast<unsigned>(cells_.size());
  const auto countPart = [&](unsigned part) {
    auto& cells = cells_[part];
    std::fill(cells.begin(), cells.end(), 0u);
    const int64_t from = needles * part / parts, to = needles * (part + 1) / parts;
    kernels::CountPlotted(tables_, JumpOf(2 * static_cast<uint64_t>(from)).Apply(start), to - from, cells.data(),
                          path_);
  };
  if (threads_) {
    threads_->Run(countPart);
  } else {
    countPart(0);
  }
  for (uint32_t col = 0; col < tables_.Width; ++col) {
    int64_t drops = 0, crossings = 0;
    for (const auto& c : cells_) {
      drops += c[3 * col] + c[3 * col + 1] + c[3 * col + 2];
      crossings += c[3 * col + 1] + 2 * int64_t{c[3 * col + 2]};
    }
    run.ColDrops[col] += static_cast<int32_t>(drops);
    run.ColCrossings[col] += static_cast<int32_t>(crossings);
    run.Crossings += static_cast<int32_t>(crossings);
  }
  random.State = JumpOf(2 * static_cast<uint64_t>(needles)).Apply(start);
}

void PlottedNeedleLoop(RunState& run, Random& random, PlottedDropHost& host, const PlottedDropGeometry& geometry,
                       unsigned threads, const ThreadStarter& startThread) {
  const int32_t count = run.NeedleCount;
  // The message loop's turn after needle j; false when the run is to stop.
  const auto yieldAfter = [&](int32_t j) {
    if (host.YieldAndCheckStop()) {
      run.NeedleCount = j + 1;
      return false;
    }
    host.ShowSummary(j + 1);
    return true;
  };

  const int32_t plotted = std::min(count, kPlottedNeedles);
  for (int32_t j = 0; j < plotted; ++j) {
    const Needle n = DrawNeedle(random, run, geometry);
    host.DrawNeedle(PlotLine(random, n, geometry));
    host.ShowSummary(j);
    CountNeedle(run, n, geometry);
    if ((j & kYieldMask) == 0 && !yieldAfter(j)) return;
  }

  // Past the plotted needles: count up to and including the next needle whose
  // low 20 bits are zero, then yield there.
  if (plotted == count) return;
  PlottedCounter counter(run, geometry, threads, kernels::BestPath(), startThread);
  for (int32_t j = plotted; j < count;) {
    const int32_t yieldAt = (j | kYieldMask) + 1;
    const int32_t end = yieldAt < count ? yieldAt + 1 : count;
    counter.Count(run, random, j, end);
    if (end == yieldAt + 1 && !yieldAfter(yieldAt)) return;
    j = end;
  }
}

}  // namespace buffon
