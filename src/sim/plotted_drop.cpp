#include "sim/plotted_drop.h"

#include <algorithm>
#include <utility>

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

inline int32_t Crossings(const Needle& n, const PlottedDropGeometry& g, int32_t spacing) {
  return NeedleCrossings(n.Y, n.H, g.HalfSpacing, g.HalfLength, spacing);
}

inline void CountNeedle(RunState& run, const Needle& n, int32_t crossings) {
  run.ColDrops[n.Col] += 1;
  run.Crossings += crossings;
  run.ColCrossings[n.Col] += crossings;
}

// The two further draws of a plotted needle, the column x and the row r, and
// its line, drawn where it was counted (see PlottedNeedleRows).
inline NeedleLine PlotLine(Random& random, const Needle& n, const PlottedDropGeometry& g, int32_t spacing,
                           int32_t crossings) {
  const double x = static_cast<double>(random.NextInt(static_cast<uint32_t>(g.Width - 2)) + 1);
  const auto r = static_cast<int32_t>(random.NextInt(static_cast<uint32_t>(g.Height)));
  const NeedleRows rows = PlottedNeedleRows(r, n.Y, n.H, g.Height, spacing, crossings);
  const double dx = g.HalfLength * std::cos(n.Theta);
  // Moved in from the sides so that the whole needle is on the picture: a
  // needle cut off at a side could cross its line out of sight.
  const double reach = std::ceil(std::abs(dx));
  const double centre = reach <= g.Width - 1 - reach ? std::clamp(x, reach, g.Width - 1 - reach) : x;
  return {static_cast<int32_t>(centre + dx), rows.Top, static_cast<int32_t>(centre - dx), rows.Bottom};
}
}  // namespace

namespace {
// The rows of a needle whose centre lies at distance y from the grid line
// `line`, below it or above it, its ends h above and below the centre.
NeedleRows RowsBeside(int32_t line, bool below, double y, double h, int32_t spacing) {
  const int32_t near = line * spacing;
  // The needle's ends measured from the near line towards the centre (u) and
  // past the far line (o), by the same subtractions the crossing rules
  // compare: the near line is crossed when u < 0, the far one when o > 0.
  // Each end's row is the nearest whole row on the side that keeps those
  // signs: u < 0 exactly when floor(u) + 1 <= 0, o > 0 exactly when
  // ceil(o) - 1 >= 0, so a needle that just touches a line stops short of it.
  const double u = y - h;
  const double o = h - (spacing - y);
  const auto nearEnd = static_cast<int32_t>(std::floor(u)) + 1;
  // A needle shorter than a row between the lines keeps one row, its near
  // end's, which lies off both lines.
  const auto farEnd = std::max(nearEnd, spacing + static_cast<int32_t>(std::ceil(o)) - 1);
  if (below) return {near + nearEnd, near + farEnd};
  return {near - farEnd, near - nearEnd};
}

// Whether a needle so placed shows what it was counted with: all of it on the
// picture's rows, and the line beyond the near one drawn when it was counted
// crossing that too (above the first line it would be row 0, which has none).
bool ShowsCounted(const NeedleRows& rows, int32_t line, bool below, int32_t lines, int32_t height, int32_t crossings) {
  if (rows.Top < 0 || rows.Bottom >= height) return false;
  if (crossings < 2) return true;
  const int32_t far = below ? line + 1 : line - 1;
  return far >= 1 && far <= lines;
}
}  // namespace

NeedleRows PlottedNeedleRows(int32_t r, double y, double h, int32_t height, int32_t spacing, int32_t crossings) {
  // Only the lines on the picture's rows: when spacing divides the height,
  // the last line of the grid lies on the row just under the picture.
  const int32_t lines = (height - 1) / spacing;
  // The line nearest to row r, and the side of it that r lies on.
  int32_t line = (r + spacing / 2) / spacing;
  bool below = r >= line * spacing;
  if (line < 1) line = 1, below = false;
  if (line > lines) line = lines, below = true;
  // The strip past the last line is narrower than a spacing, and a needle
  // across the first or the last line may reach past the picture's edge:
  // such a needle goes to the other side of its line, or failing that to the
  // nearest line where all of it is on the picture, the draws unchanged.
  for (int32_t step = 0; step < lines; ++step) {
    for (const int32_t candidate : {line - step, line + step}) {
      if (candidate < 1 || candidate > lines) continue;
      for (const bool side : {below, !below}) {
        const NeedleRows rows = RowsBeside(candidate, side, y, h, spacing);
        if (ShowsCounted(rows, candidate, side, lines, height, crossings)) return rows;
      }
    }
  }
  // A picture with too few lines for the needle cannot show it whole.
  return RowsBeside(line, below, y, h, spacing);
}

PlottedNeedle NextPlottedNeedle(const RunState& run, Random& random, const PlottedDropGeometry& geometry) {
  const Needle n = DrawNeedle(random, run, geometry);
  const int32_t crossings = Crossings(n, geometry, run.Spacing);
  return {PlotLine(random, n, geometry, run.Spacing, crossings), crossings, n.Col};
}

void CountPlottedNeedle(RunState& run, const PlottedNeedle& needle) {
  run.ColDrops[needle.Column] += 1;
  run.Crossings += needle.Crossings;
  run.ColCrossings[needle.Column] += needle.Crossings;
}

std::vector<int32_t> GridRows(int32_t height, int32_t spacing) {
  std::vector<int32_t> rows;
  const int32_t lines = height / spacing;
  rows.reserve(static_cast<size_t>(std::max(lines, 0)));
  for (int32_t i = 1; i <= lines; ++i) rows.push_back(i * spacing);
  return rows;
}

void CountPlottedNeedles(RunState& run, Random& random, const PlottedDropGeometry& geometry, int32_t first,
                         int32_t last) {
  for (int32_t j = first; j < last; ++j) {
    const Needle n = DrawNeedle(random, run, geometry);
    CountNeedle(run, n, Crossings(n, geometry, run.Spacing));
  }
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
  cells_.assign(Threads(), std::vector<uint32_t>(kernels::kCellTables * 3 * tables_.Width));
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
    for (const auto& cells : cells_) {
      for (int table = 0; table < kernels::kCellTables; ++table) {
        const uint32_t* c = cells.data() + table * 3 * tables_.Width + 3 * col;
        drops += c[0] + c[1] + c[2];
        crossings += c[1] + 2 * int64_t{c[2]};
      }
    }
    run.ColDrops[col] += static_cast<int32_t>(drops);
    run.ColCrossings[col] += static_cast<int32_t>(crossings);
    run.Crossings += static_cast<int32_t>(crossings);
  }
  random.State = JumpOf(2 * static_cast<uint64_t>(needles)).Apply(start);
}

PlottedDropSteps::PlottedDropSteps(RunState& run, Random& random, PlottedDropHost& host,
                                   const PlottedDropGeometry& geometry, unsigned threads,
                                   const ThreadStarter& startThread)
    : run_(run),
      random_(random),
      host_(host),
      geometry_(geometry),
      threads_(threads),
      startThread_(startThread),
      count_(run.NeedleCount),
      plotted_(std::min(run.NeedleCount, kPlottedNeedles)) {}

PlottedDropSteps::~PlottedDropSteps() = default;

void PlottedDropSteps::DropPlotted() {
  const int32_t j = next_++;
  const PlottedNeedle needle = NextPlottedNeedle(run_, random_, geometry_);
  host_.DrawNeedle(needle.Line);
  host_.ShowSummary(j);
  CountPlottedNeedle(run_, needle);
  run_.DrawnCrossings = run_.Crossings;
  if ((j & kYieldMask) == 0) yieldAfter_ = j;
}

// Past the plotted needles: counts up to and including the next needle whose
// low 20 bits are zero, and yields there.
void PlottedDropSteps::CountStretch() {
  if (!counter_)
    counter_ = std::make_unique<PlottedCounter>(run_, geometry_, threads_, kernels::BestPath(), startThread_);
  const int32_t yieldAt = (next_ | kYieldMask) + 1;
  const int32_t end = yieldAt < count_ ? yieldAt + 1 : count_;
  counter_->Count(run_, random_, next_, end);
  next_ = end;
  if (end == yieldAt + 1) yieldAfter_ = yieldAt;
}

void PlottedDropSteps::Advance(const std::function<bool()>& enough) {
  while (!Done() && !AtYield()) {
    if (next_ < plotted_) {
      DropPlotted();
    } else {
      CountStretch();
    }
    if (enough && enough()) return;
  }
}

// A stop seen at a yield leaves NeedleCount at the needles dropped.
void PlottedDropSteps::Resume(bool stopped) {
  if (!AtYield()) return;
  const int32_t dropped = std::exchange(yieldAfter_, -1) + 1;
  if (stopped) {
    run_.NeedleCount = dropped;
    stopped_ = true;
    return;
  }
  host_.ShowSummary(dropped);
}

void PlottedNeedleLoop(RunState& run, Random& random, PlottedDropHost& host, const PlottedDropGeometry& geometry,
                       unsigned threads, const ThreadStarter& startThread) {
  PlottedDropSteps steps(run, random, host, geometry, threads, startThread);
  while (!steps.Done()) {
    steps.Advance();
    if (steps.AtYield()) steps.Resume(host.YieldAndCheckStop());
  }
}

}  // namespace buffon
