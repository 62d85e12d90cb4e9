#include "sim/plotted_drop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string>

namespace buffon {
namespace {

constexpr int32_t kWidth = 361;
constexpr int32_t kImageHeight = 313;

// Keeps what the loop asks of its window, and stops at a chosen yield.
class RecordingHost : public PlottedDropHost {
 public:
  explicit RecordingHost(const RunState& run, int stopAtYield = -1) : run_(run), stopAtYield_(stopAtYield) {}

  void DrawNeedle(const NeedleLine& line) override {
    lines.push_back(line);
    crossingsBefore.push_back(run_.Crossings);
  }
  void ShowSummary(int32_t n) override { summaries.push_back(n); }
  bool YieldAndCheckStop() override {
    // The needles counted when the loop yields.
    yields.push_back(std::accumulate(run_.ColDrops.begin(), run_.ColDrops.end(), int64_t{0}));
    return static_cast<int>(yields.size()) - 1 == stopAtYield_;
  }

  // The crossings each plotted needle was counted with.
  std::vector<int32_t> NeedleCrossings() const {
    std::vector<int32_t> counted;
    for (size_t j = 0; j < crossingsBefore.size(); ++j) {
      const int32_t after = j + 1 < crossingsBefore.size() ? crossingsBefore[j + 1] : run_.Crossings;
      counted.push_back(after - crossingsBefore[j]);
    }
    return counted;
  }

  std::vector<NeedleLine> lines;
  std::vector<int32_t> crossingsBefore;  // the run's crossings as each needle is drawn
  std::vector<int32_t> summaries;
  std::vector<int64_t> yields;

 private:
  const RunState& run_;
  int stopAtYield_;
};

struct Drop {
  RunState run;
  Random random;
  uint32_t seed = 20261222;

  // A run of count needles with the given spin edit values, as the window sets it up.
  PlottedDropGeometry Prepare(int32_t count, int32_t spacing, int32_t length) {
    ResetRunState(run, 0, kWidth);
    run.NeedleCount = count;
    const int32_t height = TrimmedHeight(kImageHeight, run.Spacing);
    run.Spacing = spacing;
    run.NeedleLength = length;
    random.State = seed;
    return {spacing / 2.0, length / 2.0, kWidth, height};
  }

  int64_t DrawsTaken() const {
    Random probe;
    probe.State = seed;
    for (int64_t draws = 0; draws < 1'000'000'000; ++draws) {
      if (probe.State == random.State) return draws;
      probe.Advance();
    }
    return -1;
  }
};

int64_t Sum(const std::vector<int32_t>& v) { return std::accumulate(v.begin(), v.end(), int64_t{0}); }

TEST(PlottedDropTest, TrimmedHeightAndGridRows) {
  EXPECT_EQ(TrimmedHeight(313, 2), 312);
  EXPECT_EQ(TrimmedHeight(312, 2), 312);
  const struct {
    int32_t spacing, lines, first, last;
  } cases[] = {{20, 15, 20, 300}, {5, 62, 5, 310}, {50, 6, 50, 300}};
  for (const auto& c : cases) {
    const auto rows = GridRows(TrimmedHeight(313, 2), c.spacing);
    ASSERT_EQ(static_cast<int32_t>(rows.size()), c.lines) << "spacing " << c.spacing;
    EXPECT_EQ(rows.front(), c.first);
    EXPECT_EQ(rows.back(), c.last);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], c.spacing);
  }
}

TEST(PlottedDropTest, CrossingRulesAreStrict) {
  const struct {
    const char* what;
    double y, h, hs, hl;
    int32_t spacing, crossings;
  } cases[] = {
      {"h equal to y", 3.0, 3.0, 10, 10, 20, 0},
      {"h just above y", 3.0, std::nextafter(3.0, 4.0), 10, 10, 20, 1},
      {"column 0 at y = 0", 0.0, 0.0, 10, 10, 20, 0},
      {"length = spacing never reaches the far line", 0.0, 9.99, 10, 10, 20, 1},
      {"twice the spacing, far line reached", 1.0, 9.5, 5, 10, 10, 2},
      {"twice the spacing, far line just touched", 1.0, 9.0, 5, 10, 10, 1},
      {"twice the spacing, near side only", 4.0, 5.9, 5, 10, 10, 1},
      {"over twice the spacing: both extra rules", 1.0, 15.0, 2.5, 15, 5, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedleCrossings(c.y, c.h, c.hs, c.hl, c.spacing), c.crossings) << c.what;
}

TEST(PlottedDropTest, AngleColumnCoversTheHalfTurn) {
  EXPECT_EQ(AngleColumn(0.0, kWidth), 0);
  EXPECT_EQ(AngleColumn(std::nextafter(std::numbers::pi, 0.0), kWidth), kWidth - 1);
  EXPECT_EQ(AngleColumn(std::numbers::pi / 2, kWidth), 180);
}

TEST(PlottedDropTest, ThousandNeedlesAreAllPlottedAndSummarised) {
  Drop drop;
  const auto geometry = drop.Prepare(1000, 20, 20);
  RecordingHost host(drop.run);
  PlottedNeedleLoop(drop.run, drop.random, host, geometry);

  ASSERT_EQ(host.lines.size(), 1000u);
  // A summary before each needle is counted (n = j), and one at the yield after needle 0.
  std::vector<int32_t> expected = {0, 1};
  for (int32_t j = 1; j < 1000; ++j) expected.push_back(j);
  EXPECT_EQ(host.summaries, expected);
  EXPECT_EQ(host.yields, std::vector<int64_t>{1});
  EXPECT_EQ(drop.run.NeedleCount, 1000);
  EXPECT_EQ(drop.DrawsTaken(), 4 * 1000);
  EXPECT_EQ(Sum(drop.run.ColDrops), 1000);
  EXPECT_EQ(Sum(drop.run.ColCrossings), drop.run.Crossings);
}

// The picture's own count: a longer run from the same seed draws the same
// first 1000 needles, so its drawn crossings are the whole of the shorter
// run's, while its total goes on past them.
TEST(PlottedDropTest, DrawnCrossingsAreThoseOfTheFirstThousandNeedles) {
  Drop thousand;
  const auto geometry = thousand.Prepare(1000, 10, 20);
  RecordingHost thousandHost(thousand.run);
  PlottedNeedleLoop(thousand.run, thousand.random, thousandHost, geometry);
  EXPECT_EQ(thousand.run.DrawnCrossings, thousand.run.Crossings);

  Drop longer;
  const auto longerGeometry = longer.Prepare(50000, 10, 20);
  RecordingHost longerHost(longer.run);
  PlottedNeedleLoop(longer.run, longer.random, longerHost, longerGeometry);
  EXPECT_EQ(longer.run.DrawnCrossings, thousand.run.Crossings);
  EXPECT_GT(longer.run.Crossings, 10 * longer.run.DrawnCrossings);

  ResetRunState(longer.run, 0, kWidth);
  EXPECT_EQ(longer.run.DrawnCrossings, 0);
}

TEST(PlottedDropTest, PlottedNeedlesHaveTheirLengthAndLieOnTheImage) {
  Drop drop;
  const auto geometry = drop.Prepare(1000, 10, 20);
  RecordingHost host(drop.run);
  PlottedNeedleLoop(drop.run, drop.random, host, geometry);
  for (const auto& l : host.lines) {
    const double centreX = (l.X1 + l.X2) / 2.0, centreY = (l.Y1 + l.Y2) / 2.0;
    EXPECT_GE(centreX, 0.5);
    EXPECT_LE(centreX, kWidth - 2 + 0.5);
    EXPECT_GE(centreY, -geometry.HalfSpacing - 1);
    EXPECT_LE(centreY, geometry.Height + geometry.HalfSpacing);
    // Horizontal extent from the cosine, vertical from the column's sine: about the needle's length.
    EXPECT_NEAR(std::hypot(l.X2 - l.X1, l.Y2 - l.Y1), 20.0, 2.9);
  }
}

// The grid lines whose rows a needle's pixels reach or pass, both ends drawn.
int32_t DrawnLinesPassed(const NeedleLine& line, const std::vector<int32_t>& grid) {
  const int32_t top = std::min(line.Y1, line.Y2), bottom = std::max(line.Y1, line.Y2);
  int32_t passed = 0;
  for (const int32_t row : grid) passed += row >= top && row <= bottom;
  return passed;
}

// The counts of a plotted drop of 1000 needles from seed, made without
// placing any needle: each needle's two counting draws, then its two drawing
// draws passed over.
struct UnplacedCounts {
  RunState run;
  uint32_t state;
};
UnplacedCounts CountWithoutPlacing(uint32_t seed, int32_t spacing, int32_t length) {
  Drop drop;
  drop.seed = seed;
  const auto geometry = drop.Prepare(1000, spacing, length);
  for (int32_t j = 0; j < 1000; ++j) {
    CountPlottedNeedles(drop.run, drop.random, geometry, j, j + 1);
    drop.random.Advance();
    drop.random.Advance();
  }
  return {drop.run, drop.random.State};
}

// The picture shows what was counted, all of it: every plotted needle lies
// whole on the trimmed picture and passes as many drawn grid lines as it was
// counted crossing, for short needles, needles as long as the spacing and up
// to twice as long, the narrowest and widest spacings and lengths, odd ones
// and one that divides the height (its last line just under the picture);
// and placing them changes no count, table or draw.
TEST(PlottedDropTest, EveryPlottedNeedleIsWholeOnThePictureAndPassesItsCrossings) {
  const struct {
    int32_t spacing, length;
  } shapes[] = {{20, 20}, {50, 50}, {10, 20}, {50, 5}, {5, 10}, {5, 5}, {25, 50}, {49, 50}, {13, 26}};
  for (const auto& shape : shapes) {
    int64_t needles = 0, byCrossings[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      Drop drop;
      drop.seed = seed * 2654435761u;
      const auto geometry = drop.Prepare(1000, shape.spacing, shape.length);
      const UnplacedCounts unplaced = CountWithoutPlacing(drop.seed, shape.spacing, shape.length);
      RecordingHost host(drop.run);
      PlottedNeedleLoop(drop.run, drop.random, host, geometry);
      const auto grid = GridRows(geometry.Height, shape.spacing);
      const auto counted = host.NeedleCrossings();
      ASSERT_EQ(counted.size(), 1000u);
      for (size_t j = 0; j < counted.size(); ++j) {
        const NeedleLine& l = host.lines[j];
        const auto where = [&] {
          return testing::Message() << "spacing " << shape.spacing << " length " << shape.length << " seed "
                                    << drop.seed << " needle " << j << " from " << l.X1 << "," << l.Y1 << " to " << l.X2
                                    << "," << l.Y2;
        };
        ASSERT_EQ(DrawnLinesPassed(l, grid), counted[j]) << where();
        for (const int32_t x : {l.X1, l.X2}) ASSERT_TRUE(x >= 0 && x < kWidth) << where();
        for (const int32_t y : {l.Y1, l.Y2}) ASSERT_TRUE(y >= 0 && y < geometry.Height) << where();
        ++byCrossings[std::clamp(counted[j], 0, 2)];
      }
      EXPECT_EQ(drop.run.Crossings, unplaced.run.Crossings);
      EXPECT_EQ(drop.run.ColDrops, unplaced.run.ColDrops);
      EXPECT_EQ(drop.run.ColCrossings, unplaced.run.ColCrossings);
      EXPECT_EQ(drop.random.State, unplaced.state);
      needles += 1000;
    }
    // Every kind of needle the shape allows was met.
    EXPECT_GT(byCrossings[0], 0) << shape.spacing << "/" << shape.length;
    EXPECT_GT(byCrossings[1], 0) << shape.spacing << "/" << shape.length;
    if (shape.length > shape.spacing) {
      EXPECT_GT(byCrossings[2], 0) << shape.spacing << "/" << shape.length;
    }
    EXPECT_EQ(byCrossings[0] + byCrossings[1] + byCrossings[2], needles);
  }
}

// The rows by hand: the near line at distance y, the ends a whole row short
// of a line they only touch, and the edges of the grid.
TEST(PlottedDropTest, PlottedNeedleRowsAtLinesAndEdges) {
  const struct {
    const char* what;
    int32_t r;
    double y, h;
    int32_t crossings;
    NeedleRows rows;
  } cases[] = {
      // Spacing 20 on the trimmed 312 rows: lines at 20 ... 300.
      {"below line 40, crossing it", 45, 3.0, 5.5, 1, {38, 48}},
      {"above line 40, crossing it", 35, 3.0, 5.5, 1, {32, 42}},
      {"h = y touches the line, stops a row short", 45, 3.0, 3.0, 0, {41, 45}},
      {"h just above y reaches the line", 45, 3.0, std::nextafter(3.0, 4.0), 1, {40, 45}},
      {"above row 20 takes line 20 from above", 2, 4.0, 2.0, 0, {15, 17}},
      {"below row 300 takes line 300 from below", 311, 4.0, 6.0, 1, {299, 309}},
      {"column 0 keeps one row off the lines", 25, 0.0, 0.0, 0, {21, 21}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlottedNeedleRows(c.r, c.y, c.h, 312, 20, c.crossings), c.rows) << c.what;

  // Spacing 10, a needle of 20 reaching the far line: above line 10 its far
  // line would be row 0, so it is put on the other side, across lines 10 and
  // 20. Below line 310 its far line would be row 320, and above it its end
  // would reach row 317, past the picture, so it goes below line 300, across
  // lines 300 and 310.
  EXPECT_EQ(PlottedNeedleRows(1, 2.0, 9.5, 312, 10, 2), (NeedleRows{3, 21}));
  EXPECT_EQ(PlottedNeedleRows(311, 2.0, 9.5, 312, 10, 2), (NeedleRows{293, 311}));

  const struct {
    const char* what;
    int32_t r, spacing;
    double y, h;
    int32_t crossings;
    NeedleRows rows;
  } edges[] = {
      // Spacing 50: lines at 50 ... 300, rows 301 to 311 below the last.
      {"in the strip, would end at row 321: above line 300", 305, 50, 20.0, 2.0, 0, {279, 281}},
      {"in the strip, fits below line 300", 305, 50, 3.0, 2.0, 0, {302, 304}},
      {"across line 300 reaching row 320: below line 250", 305, 50, 3.0, 20.0, 1, {234, 272}},
      // Spacing 13 divides 312: its last line, row 312, is under the picture.
      {"next to row 312 takes line 299 from below", 310, 13, 3.0, 5.0, 1, {298, 306}},
  };
  for (const auto& c : edges)
    EXPECT_EQ(PlottedNeedleRows(c.r, c.y, c.h, 312, c.spacing, c.crossings), c.rows) << c.what;
}

TEST(PlottedDropTest, YieldsComeAtNeedleZeroAndEvery2To20) {
  Drop drop;
  const auto geometry = drop.Prepare(3'000'000, 20, 20);
  RecordingHost host(drop.run);
  PlottedNeedleLoop(drop.run, drop.random, host, geometry);

  EXPECT_EQ(host.yields, (std::vector<int64_t>{1, 1'048'577, 2'097'153}));
  EXPECT_EQ(host.lines.size(), 1000u);
  // Past the plotted needles the only summaries are those of the yields.
  ASSERT_EQ(host.summaries.size(), 1001u + 2u);
  EXPECT_EQ(host.summaries[1001], 1'048'577);
  EXPECT_EQ(host.summaries[1002], 2'097'153);
  EXPECT_EQ(drop.run.NeedleCount, 3'000'000);
  EXPECT_EQ(drop.DrawsTaken(), 4 * 1000 + 2 * (3'000'000 - 1000));
  EXPECT_EQ(Sum(drop.run.ColDrops), 3'000'000);
  EXPECT_EQ(Sum(drop.run.ColCrossings), drop.run.Crossings);
  EXPECT_GT(drop.run.ColDrops[0], 0);
  EXPECT_EQ(drop.run.ColCrossings[0], 0);
}

TEST(PlottedDropTest, StopIsTakenAtTheYieldWhereItWasSeen) {
  const struct {
    int stopAtYield;
    int32_t needles;
    size_t lines;
  } cases[] = {{0, 1, 1}, {1, 1'048'577, 1000}};
  for (const auto& c : cases) {
    Drop drop;
    const auto geometry = drop.Prepare(10'000'000, 20, 20);
    RecordingHost host(drop.run, c.stopAtYield);
    PlottedNeedleLoop(drop.run, drop.random, host, geometry);
    EXPECT_EQ(drop.run.NeedleCount, c.needles);
    EXPECT_EQ(Sum(drop.run.ColDrops), c.needles);
    EXPECT_EQ(Sum(drop.run.ColCrossings), drop.run.Crossings);
    EXPECT_EQ(host.lines.size(), c.lines);
    EXPECT_EQ(host.yields.size(), static_cast<size_t>(c.stopAtYield + 1));
    // No summary follows the yield that stopped the run: the final one is the caller's.
    EXPECT_NE(host.summaries.back(), c.needles);
  }
}

// A page runs the drop as steps of its event loop, cut wherever its time
// runs out: the needles, the counts, the summaries and the yields are the
// loop's, whatever the cuts, and a stop is taken at the same yield.
TEST(PlottedDropTest, StepsCutAnywhereDropWhatTheLoopDrops) {
  const struct {
    int32_t count;
    int stopAtYield;
    int cutEvery;  // Advance returns after this many needles drawn or stretches counted
  } cases[] = {{1, -1, 1},           {999, -1, 1},      {1000, -1, 7},     {1001, -1, 1},     {3'000'000, -1, 1},
               {3'000'000, -1, 250}, {3'000'000, 1, 1}, {3'000'000, 0, 3}, {2'097'154, -1, 1}};
  for (const auto& c : cases) {
    const std::string what = "count " + std::to_string(c.count) + " cut every " + std::to_string(c.cutEvery);
    Drop looped, stepped;
    const auto geometry = looped.Prepare(c.count, 20, 30);
    stepped.Prepare(c.count, 20, 30);
    RecordingHost loopHost(looped.run, c.stopAtYield), stepHost(stepped.run, c.stopAtYield);
    PlottedNeedleLoop(looped.run, looped.random, loopHost, geometry);

    PlottedDropSteps steps(stepped.run, stepped.random, stepHost, geometry);
    int calls = 0, advances = 0;
    while (!steps.Done()) {
      ++advances;
      steps.Advance([&] { return ++calls % c.cutEvery == 0; });
      if (steps.AtYield()) steps.Resume(stepHost.YieldAndCheckStop());
    }
    EXPECT_EQ(stepHost.lines, loopHost.lines) << what;
    EXPECT_EQ(stepHost.summaries, loopHost.summaries) << what;
    EXPECT_EQ(stepHost.yields, loopHost.yields) << what;
    EXPECT_EQ(stepped.run.NeedleCount, looped.run.NeedleCount) << what;
    EXPECT_EQ(stepped.run.Crossings, looped.run.Crossings) << what;
    EXPECT_EQ(stepped.run.DrawnCrossings, looped.run.DrawnCrossings) << what;
    EXPECT_EQ(stepped.run.ColDrops, looped.run.ColDrops) << what;
    EXPECT_EQ(stepped.run.ColCrossings, looped.run.ColCrossings) << what;
    EXPECT_EQ(stepped.random.State, looped.random.State) << what;
    // The cuts were taken: a drop of more than one needle came in more than one step.
    if (c.cutEvery == 1 && looped.run.NeedleCount > 1) {
      EXPECT_GT(advances, 1) << what;
    }
  }
}

TEST(PlottedDropTest, NeedleTwiceTheSpacingCrossesAtMostTwice) {
  Drop drop;
  const auto geometry = drop.Prepare(200'000, 10, 20);
  RecordingHost host(drop.run);
  PlottedNeedleLoop(drop.run, drop.random, host, geometry);
  bool someTwice = false;
  for (int i = 0; i < kWidth; ++i) {
    EXPECT_LE(drop.run.ColCrossings[i], 2 * drop.run.ColDrops[i]) << i;
    someTwice |= drop.run.ColCrossings[i] > drop.run.ColDrops[i];
  }
  EXPECT_TRUE(someTwice);
  EXPECT_GT(drop.run.Crossings, drop.run.NeedleCount);  // 4 / pi crossings a needle
}

// The estimate 2 / p of a million needles lies within four standard deviations
// of pi. A needle's crossings X lie in 0..2, so Var(X) <= 1 bounds the spread
// of p = mean(X) x spacing / length; the delta method carries it to 2 / p.
TEST(PlottedDropTest, EstimateOfAMillionNeedlesIsNearPi) {
  const struct {
    int32_t spacing, length;
    double needleVariance;
  } cases[] = {{20, 20, (2 / std::numbers::pi) * (1 - 2 / std::numbers::pi)}, {10, 20, 1.0}};
  for (const auto& c : cases) {
    Drop drop;
    drop.seed = 4711;
    const auto geometry = drop.Prepare(1'000'000, c.spacing, c.length);
    RecordingHost host(drop.run);
    PlottedNeedleLoop(drop.run, drop.random, host, geometry);
    const double p = static_cast<double>(drop.run.Crossings) / drop.run.NeedleCount * c.spacing / c.length;
    const double pSd = std::sqrt(c.needleVariance / drop.run.NeedleCount) * c.spacing / c.length;
    const double estimateSd = 2 / (p * p) * pSd;
    EXPECT_NEAR(2 / p, std::numbers::pi, 4 * estimateSd) << "spacing " << c.spacing << " length " << c.length;
  }
}

}  // namespace
}  // namespace buffon
