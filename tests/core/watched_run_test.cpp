/*
 * Holds WatchedRun, which drops needles one at a time, to the plotted drop, which runs its whole
 * loop at once. Both start from the same seed, so lines, crossings, column counts and estimates
 * can be compared for equality rather than closeness. The other tests cover what a watched run
 * adds: a series of rows that thins out past 1000 needles, a limit on the needles it keeps, and a
 * generator state from which a next run can go on.
 */
#include "report/watched_run.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/plotted_lines_host.h"

namespace buffon {
namespace {

constexpr int32_t kWidth = 361;
constexpr int32_t kImageHeight = 313;
constexpr uint32_t kSeed = 20261225;

using LineHost = test::PlottedLinesHost;

// A first page's plotted drop of count needles, set up as GraphitBtnClick sets it up.
struct PlottedDrop {
  RunState run;
  std::unique_ptr<LineHost> host;

  PlottedDrop(int32_t count, int32_t spacing, int32_t length, uint32_t seed) {
    ResetRunState(run, 0, kWidth);
    run.NeedleCount = count;
    // Done while Spacing is still the 2 that ResetRunState leaves, so the height is the same for
    // every shape. Setting the shape's spacing first would trim the height to that spacing
    // instead.
    const int32_t height = TrimmedHeight(kImageHeight, run.Spacing);
    run.Spacing = spacing;
    run.NeedleLength = length;
    Random random;
    random.State = seed;
    host = std::make_unique<LineHost>(run);
    // Dividing by 2.0 keeps the halves of odd sizes: a length of 15 gives 7.5, not 7.
    PlottedNeedleLoop(run, random, *host, {spacing / 2.0, length / 2.0, kWidth, height});
  }
};

struct Shape {
  int32_t spacing, length;
};

// Short, equal, long and twice as long as the spacing, at both ends of the spin edits' range.
const Shape kShapes[] = {{20, 20}, {5, 10}, {50, 100}, {13, 7}, {30, 45}, {5, 5}};

WatchedRun Dropped(int64_t n, Shape shape, uint32_t seed = kSeed) {
  WatchedRun watched(shape.spacing, shape.length, kWidth, kImageHeight, seed);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  for (int64_t j = 0; j < n; ++j) EXPECT_TRUE(watched.Drop().has_value());
  return watched;
}

TEST(WatchedRunTest, FirstNeedlesAreThePlottedDropsOwn) {
  for (const Shape shape : kShapes) {
    for (const int32_t n : {1, 10, 1000}) {
      SCOPED_TRACE(testing::Message() << shape.spacing << "/" << shape.length << ", " << n << " needles");
      const PlottedDrop plotted(n, shape.spacing, shape.length, kSeed);
      const WatchedRun watched = Dropped(n, shape);
      // Both sizes are checked fatally before the loop, which indexes the two lists side by side.
      ASSERT_EQ(watched.KeptNeedles().size(), static_cast<size_t>(n));
      ASSERT_EQ(plotted.host->lines.size(), static_cast<size_t>(n));
      for (size_t j = 0; j < static_cast<size_t>(n); ++j) {
        ASSERT_EQ(watched.KeptNeedles()[j].Line, plotted.host->lines[j]) << "needle " << j;
        ASSERT_EQ(watched.KeptNeedles()[j].Crossings, plotted.host->CrossingsOf(j)) << "needle " << j;
      }
      EXPECT_EQ(watched.Needles(), n);
      EXPECT_EQ(watched.Crossings(), plotted.run.Crossings);
      EXPECT_EQ(watched.Run().ColDrops, plotted.run.ColDrops);
      EXPECT_EQ(watched.Run().ColCrossings, plotted.run.ColCrossings);
    }
  }
}

TEST(WatchedRunTest, EstimateIsTheFirstPagesForTheSameNeedles) {
  for (const Shape shape : {Shape{20, 20}, Shape{10, 20}}) {
    const PlottedDrop plotted(1000, shape.spacing, shape.length, kSeed);
    // Computed from the plotted run's own column counts, so the exact comparisons below hold only
    // if the watched run has counted alike. The second shape, twice as long as its spacing, can
    // cross more than one line per needle.
    const auto expected = EstimateUncertainty(plotted.run);
    ASSERT_TRUE(expected.has_value());
    const auto interval = Dropped(1000, shape).Interval();
    ASSERT_TRUE(interval.has_value());
    EXPECT_EQ(interval->Estimate, expected->Estimate);
    EXPECT_EQ(interval->Low, expected->Low);
    EXPECT_EQ(interval->High, expected->High);
  }
}

TEST(WatchedRunTest, NoEstimateBeforeTheFirstCrossing) {
  WatchedRun watched(20, 20, kWidth, kImageHeight, kSeed);
  EXPECT_FALSE(watched.Interval().has_value());
  while (watched.Crossings() == 0) {
    watched.Drop();
    EXPECT_EQ(watched.Interval().has_value(), watched.Crossings() > 0);
  }
  // Rows written before the first crossing stay without an interval; they are not filled in later.
  for (const ConvergencePoint& row : watched.Series()) EXPECT_EQ(row.Interval.has_value(), row.Crossings > 0);
}

// The series has a row after every needle up to 1000, each one what a
// plotted drop of that many needles gives.
TEST(WatchedRunTest, SeriesRowsUpToAThousandAreEveryNeedles) {
  const Shape shape{20, 15};
  const WatchedRun watched = Dropped(1000, shape);
  ASSERT_EQ(watched.Series().size(), 1000u);
  for (const int32_t n : {1, 2, 7, 10, 99, 500, 1000}) {
    SCOPED_TRACE(n);
    // Row n - 1 is the state after n needles. It is compared with a fresh drop of just n needles,
    // so a row must not depend on the needles that fell after it.
    const ConvergencePoint& row = watched.Series()[static_cast<size_t>(n - 1)];
    const PlottedDrop plotted(n, shape.spacing, shape.length, kSeed);
    EXPECT_EQ(row, (ConvergencePoint{n, plotted.run.Crossings, EstimateUncertainty(plotted.run)}));
  }
}

TEST(WatchedRunTest, SeriesPastAThousandStepsLogarithmically) {
  // The five needles past the last row must not add another, as the next step from 100000 is above
  // 102000.
  const WatchedRun watched = Dropped(kWatchedNeedlesKept + 5, {20, 20});
  const auto& series = watched.Series();
  // Two decades past the thousand: a hundred rows each.
  ASSERT_EQ(series.size(), 1000u + 2 * kSeriesRowsPerDecade);
  EXPECT_EQ(series.back().Needles, kWatchedNeedlesKept);
  for (size_t i = 1000; i < series.size(); ++i) {
    const double ratio = static_cast<double>(series[i].Needles) / static_cast<double>(series[i - 1].Needles);
    // One step multiplies the count by about 10^0.01. The tolerance allows for rounding to whole
    // needles: 1000 to 1024 gives 0.0103 instead of 0.01.
    EXPECT_NEAR(std::log10(ratio), 1.0 / kSeriesRowsPerDecade, 0.001) << series[i].Needles;
  }
}

TEST(WatchedRunTest, StepsPastAThousandAreWholeCountsThatAlwaysAdvance) {
  EXPECT_EQ(NextSeriesNeedles(1), 2);
  EXPECT_EQ(NextSeriesNeedles(999), 1000);
  EXPECT_EQ(NextSeriesNeedles(1000), 1024);  // 1000 x 10^0.01 = 1023.3
  // A count that is not itself a step goes to the next step above it: 1023.3 rounded up is 1024.
  // The step after that is 1000 x 10^0.02 = 1047.1, so 1048.
  EXPECT_EQ(NextSeriesNeedles(1023), 1024);
  EXPECT_EQ(NextSeriesNeedles(1024), 1048);
  EXPECT_EQ(NextSeriesNeedles(10000), 10233);
  // A step that returned its own argument would keep this loop going forever; the fatal assertion
  // ends the test first.
  for (int64_t n = 1000; n < kMostWatchedNeedles; n = NextSeriesNeedles(n)) ASSERT_GT(NextSeriesNeedles(n), n);
}

TEST(WatchedRunTest, KeepsTheFirstNeedlesOnlyAndCountsOn) {
  const WatchedRun watched = Dropped(kWatchedNeedlesKept + 5, {20, 20});
  EXPECT_EQ(watched.KeptNeedles().size(), static_cast<size_t>(kWatchedNeedlesKept));
  EXPECT_EQ(watched.Needles(), kWatchedNeedlesKept + 5);
  int64_t drops = 0;
  // Each needle is counted in one column, so the sum shows that the five needles no longer kept
  // were still counted.
  for (const int32_t d : watched.Run().ColDrops) drops += d;
  EXPECT_EQ(drops, kWatchedNeedlesKept + 5);
}

// Four draws a needle, so a run that starts where another ended continues
// the sequence: two runs of 10 are one run of 20.
TEST(WatchedRunTest, ANextRunContinuesTheGenerator) {
  const Shape shape{20, 20};
  const WatchedRun first = Dropped(10, shape);
  Random probe;
  probe.State = kSeed;
  // 10 needles at four draws each make 40 steps. The state handed on is the last one used, not the
  // one after it.
  for (int i = 0; i < 40; ++i) probe.Advance();
  EXPECT_EQ(first.GeneratorState(), probe.State);
  const WatchedRun second = Dropped(10, shape, first.GeneratorState());
  const WatchedRun whole = Dropped(20, shape);
  for (size_t j = 0; j < 10; ++j) EXPECT_EQ(second.KeptNeedles()[j].Line, whole.KeptNeedles()[10 + j].Line);
}

TEST(WatchedRunTest, GeometryIsTheFirstPagesDrop) {
  const PlottedDropGeometry g = WatchedGeometry(20, 15, kWidth, kImageHeight);
  EXPECT_EQ(g.HalfSpacing, 10.0);
  EXPECT_EQ(g.HalfLength, 7.5);
  EXPECT_EQ(g.Width, 361);
  EXPECT_EQ(g.Height, 312);
}

}  // namespace
}  // namespace buffon
