#include "sim/plotted_drop.h"

#include <algorithm>

namespace buffon {

namespace {
constexpr double kPi = 3.14159265358979323846;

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

void PlottedNeedleLoop(RunState& run, Random& random, PlottedDropHost& host, const PlottedDropGeometry& geometry) {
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
  for (int32_t j = plotted; j < count;) {
    const int32_t yieldAt = (j | kYieldMask) + 1;
    const int32_t end = yieldAt < count ? yieldAt + 1 : count;
    CountPlottedNeedles(run, random, geometry, j, end);
    if (end == yieldAt + 1 && !yieldAfter(yieldAt)) return;
    j = end;
  }
}

}  // namespace buffon
