#include "report/uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/plotted_drop.h"

namespace buffon {
namespace {

RunState Counted(int32_t n, int32_t spacing, int32_t length, std::vector<int32_t> drops,
                 std::vector<int32_t> crossings) {
  RunState run;
  run.NeedleCount = n;
  run.Spacing = spacing;
  run.NeedleLength = length;
  for (const int32_t c : crossings) run.Crossings += c;
  run.ColDrops = std::move(drops);
  run.ColCrossings = std::move(crossings);
  return run;
}

TEST(UncertaintyTest, NeedlesNoLongerThanTheSpacingFollowTheCrossingShare) {
  // Each needle crosses at most one line: SE = estimate x sqrt((1 - q) / (n q)), q = c / n.
  const struct {
    RunState run;
  } cases[] = {
      {Counted(2500000, 20, 20, {1250000, 1250000}, {500000, 1091549})},
      {Counted(1000, 20, 10, {400, 600}, {100, 218})},
      // A column whose needles all crossed is still one crossing a needle.
      {Counted(1000, 20, 20, {3, 997}, {3, 634})},
  };
  for (const auto& c : cases) {
    const auto interval = EstimateUncertainty(c.run);
    ASSERT_TRUE(interval.has_value());
    const double q = static_cast<double>(c.run.Crossings) / c.run.NeedleCount;
    const double estimate = 2 / (q * c.run.Spacing / c.run.NeedleLength);
    const double se = estimate * std::sqrt((1 - q) / (c.run.NeedleCount * q));
    EXPECT_DOUBLE_EQ(interval->Estimate, estimate);
    EXPECT_NEAR(interval->StandardError, se, se * 1e-12);
    EXPECT_NEAR(interval->Low, estimate - 1.959963984540054 * se, 1e-12);
    EXPECT_NEAR(interval->High, estimate + 1.959963984540054 * se, 1e-12);
  }
}

TEST(UncertaintyTest, TextUsesTheUsersSeparators) {
  const auto interval = EstimateUncertainty(Counted(2500000, 20, 20, {2500000}, {1591549}));
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(UncertaintyText(*interval, FormatSettings{'.', ','}),
            "95% interval 3.1387 to 3.1445 (standard error 0.0015)");
  EXPECT_EQ(UncertaintyText(*interval, FormatSettings{',', '.'}),
            "95% interval 3,1387 to 3,1445 (standard error 0,0015)");
}

TEST(UncertaintyTest, NoIntervalWithoutNeedlesOrCrossings) {
  EXPECT_FALSE(EstimateUncertainty(Counted(1000, 20, 20, {1000}, {0})).has_value());
  EXPECT_FALSE(EstimateUncertainty(Counted(0, 20, 20, {0}, {0})).has_value());
  EXPECT_FALSE(EstimateUncertainty(RunState{}).has_value());
}

TEST(UncertaintyTest, EveryNeedleCrossedLeavesNoSpread) {
  const auto interval = EstimateUncertainty(Counted(1000, 2, 2, {500, 500}, {500, 500}));
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(interval->Estimate, 2.0);
  EXPECT_EQ(interval->StandardError, 0.0);
  EXPECT_EQ(interval->Low, 2.0);
  EXPECT_EQ(interval->High, 2.0);
}

// With a needle twice the spacing more than one line is crossed per needle,
// and the crossing share c / n passes 1, where sqrt((1 - q) / (n q)) has no
// value. The spread comes from the columns: 10 needles with 15 crossings
// are 5 needles crossing one line and 5 crossing two, of variance 0.25.
TEST(UncertaintyTest, LongNeedlesTakeTheirSpreadFromTheColumns) {
  const auto interval = EstimateUncertainty(Counted(20, 10, 20, {10, 10}, {15, 0}));
  ASSERT_TRUE(interval.has_value());
  // Mean 0.75 crossings a needle; the second column's needles crossed none.
  // Squares: 5 x 1 + 5 x 4 = 25 over 20 needles, variance 25/20 - 0.75^2.
  const double mean = 0.75, variance = 25.0 / 20 - mean * mean;
  const double estimate = 2 / (mean * 10 / 20);
  EXPECT_DOUBLE_EQ(interval->Estimate, estimate);
  EXPECT_NEAR(interval->StandardError, estimate * std::sqrt(variance / 20) / mean, 1e-12);
}

// The standard error is what it claims: over many runs the estimates spread
// by about as much, for needles shorter than, as long as and twice the spacing.
TEST(UncertaintyTest, StandardErrorMatchesTheSpreadOfRepeatedRuns) {
  constexpr int kRuns = 300, kNeedles = 4000, kWidth = 361;
  for (const int32_t length : {10, 20, 40}) {
    Random random;
    random.State = 12345;
    double sum = 0, sumSquares = 0, sumSe = 0;
    for (int r = 0; r < kRuns; ++r) {
      RunState run;
      ResetRunState(run, 0, kWidth);
      run.Spacing = 20;
      run.NeedleLength = length;
      run.NeedleCount = kNeedles;
      const PlottedDropGeometry geometry{10.0, length / 2.0, kWidth, 300};
      CountPlottedNeedles(run, random, geometry, 0, kNeedles);
      const auto interval = EstimateUncertainty(run);
      ASSERT_TRUE(interval.has_value());
      sum += interval->Estimate;
      sumSquares += interval->Estimate * interval->Estimate;
      sumSe += interval->StandardError;
    }
    const double mean = sum / kRuns;
    const double spread = std::sqrt((sumSquares - kRuns * mean * mean) / (kRuns - 1));
    const double claimed = sumSe / kRuns;
    EXPECT_NEAR(spread / claimed, 1.0, 0.12) << "needle length " << length;
  }
}

}  // namespace
}  // namespace buffon
