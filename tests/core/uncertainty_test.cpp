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

constexpr double kZ = 1.959963984540054;

// A needle no longer than the spacing crosses one line or none: the ends are
// Wilson's, the two shares q at which the observed share c/n lies 1.96
// standard errors sqrt(q (1 - q) / n) away, carried to pi = 2 L / (s q).
TEST(UncertaintyTest, ShortNeedlesGetWilsonsIntervalOfTheCrossingShare) {
  const struct {
    RunState run;
  } cases[] = {
      {Counted(2500000, 20, 20, {1250000, 1250000}, {500000, 1091549})},
      {Counted(1000, 20, 10, {400, 600}, {100, 218})},
      {Counted(10, 20, 20, {10}, {6})},
      {Counted(1, 20, 20, {1}, {1})},
      // A column whose needles all crossed is still one crossing a needle.
      {Counted(1000, 20, 20, {3, 997}, {3, 634})},
  };
  for (const auto& c : cases) {
    const auto interval = EstimateUncertainty(c.run);
    ASSERT_TRUE(interval.has_value());
    const double n = c.run.NeedleCount, observed = c.run.Crossings / n;
    const double ratio = static_cast<double>(c.run.NeedleLength) / c.run.Spacing;
    EXPECT_DOUBLE_EQ(interval->Estimate, 2 * ratio / observed);
    for (const double end : {interval->Low, interval->High}) {
      const double q = 2 * ratio / end;
      EXPECT_NEAR((observed - q) * (observed - q), kZ * kZ * q * (1 - q) / n, 1e-12) << "n " << n << " end " << end;
    }
    EXPECT_LT(interval->Low, interval->High);
    EXPECT_LE(interval->Low, interval->Estimate);
    EXPECT_GE(interval->High, interval->Estimate);
    EXPECT_DOUBLE_EQ(interval->StandardError, (interval->High - interval->Low) / (2 * kZ));
  }
}

// For large runs the interval is the estimate +- 1.96 standard errors of the
// delta method, estimate x sqrt((1 - q) / (n q)), bent only as 2 / p bends it.
TEST(UncertaintyTest, LargeRunsAgreeWithTheDeltaMethod) {
  const struct {
    int32_t n, c;
    double tolerance;  // relative
  } cases[] = {{1000, 637, 0.005}, {1000000, 636620, 1e-4}, {100000000, 63661977, 1e-6}};
  for (const auto& c : cases) {
    const auto interval = EstimateUncertainty(Counted(c.n, 20, 20, {c.n}, {c.c}));
    ASSERT_TRUE(interval.has_value());
    const double q = static_cast<double>(c.c) / c.n;
    const double se = interval->Estimate * std::sqrt((1 - q) / (c.n * q));
    EXPECT_NEAR(interval->StandardError / se, 1.0, c.tolerance) << c.n;
    // Each side differs from 1.96 standard errors by about the curvature of
    // 2 / p over the interval, a share 1.96 x se / estimate of it.
    const double lopsided = 2 * kZ * se / interval->Estimate;
    EXPECT_NEAR((interval->High - interval->Estimate) / (kZ * se), 1.0, c.tolerance + lopsided) << c.n;
    EXPECT_NEAR((interval->Estimate - interval->Low) / (kZ * se), 1.0, c.tolerance + lopsided) << c.n;
  }
}

// The standard error to two significant digits and the ends to its place,
// from one needle to a hundred million; never a width of zero.
TEST(UncertaintyTest, TextGivesTheDigitsTheStandardErrorNeeds) {
  const struct {
    RunState run;
    const char* text;
  } cases[] = {
      {Counted(1, 20, 20, {1}, {1}), "95% interval 2.0 to 9.7 (standard error 2.0)"},
      {Counted(2, 20, 20, {2}, {1}), "95% interval 2.2 to 21.2 (standard error 4.8)"},
      {Counted(10, 20, 20, {10}, {6}), "95% interval 2.4 to 6.4 (standard error 1.0)"},
      {Counted(1000, 20, 20, {1000}, {637}), "95% interval 3.002 to 3.296 (standard error 0.075)"},
      {Counted(2500000, 20, 20, {2500000}, {1591549}), "95% interval 3.1387 to 3.1445 (standard error 0.0015)"},
      {Counted(100000000, 20, 20, {100000000}, {63661977}), "95% interval 3.14113 to 3.14206 (standard error 0.00024)"},
      // One needle twice the spacing across one of its two possible lines.
      {Counted(1, 5, 10, {1}, {1}), "95% interval 2.2 to 19.4 (standard error 4.4)"},
  };
  for (const auto& c : cases) {
    const auto interval = EstimateUncertainty(c.run);
    ASSERT_TRUE(interval.has_value());
    EXPECT_EQ(UncertaintyText(*interval, FormatSettings{'.', ','}), c.text);
  }
  // A standard error that rounds up to three digits keeps two: 0.0996 is 0.10.
  EXPECT_EQ(UncertaintyText({3.0, 0.0996, 2.9, 3.1}, FormatSettings{'.', ','}),
            "95% interval 2.90 to 3.10 (standard error 0.10)");
  EXPECT_EQ(UncertaintyText({3.0, 12.34, 1.0, 50.0}, FormatSettings{'.', ','}),
            "95% interval 1 to 50 (standard error 12)");
}

TEST(UncertaintyTest, TextUsesTheUsersSeparators) {
  const auto interval = EstimateUncertainty(Counted(2500000, 20, 20, {2500000}, {1591549}));
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(UncertaintyText(*interval, FormatSettings{',', '.'}),
            "95% interval 3,1387 to 3,1445 (standard error 0,0015)");
}

TEST(UncertaintyTest, NoIntervalWithoutNeedlesOrCrossings) {
  EXPECT_FALSE(EstimateUncertainty(Counted(1000, 20, 20, {1000}, {0})).has_value());
  EXPECT_FALSE(EstimateUncertainty(Counted(0, 20, 20, {0}, {0})).has_value());
  EXPECT_FALSE(EstimateUncertainty(RunState{}).has_value());
}

// Every needle crossed: the estimate is 2 and lies at the interval's low end,
// but the interval still has a width, as a finite run cannot prove the share 1.
TEST(UncertaintyTest, EveryNeedleCrossedStillLeavesAnInterval) {
  const auto interval = EstimateUncertainty(Counted(1000, 2, 2, {500, 500}, {500, 500}));
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(interval->Estimate, 2.0);
  EXPECT_EQ(interval->Low, 2.0);
  EXPECT_GT(interval->High, 2.005);
  EXPECT_GT(interval->StandardError, 0.001);
}

// With a needle twice the spacing more than one line is crossed per needle,
// and the crossing share c / n passes 1. The spread comes from the columns:
// 10 needles with 15 crossings are 5 needles crossing one line and 5
// crossing two, of variance 0.25; over many needles the interval is the
// delta method's.
TEST(UncertaintyTest, LongNeedlesTakeTheirSpreadFromTheColumns) {
  for (const int32_t scale : {1, 100000}) {
    const int32_t n = 20 * scale;
    const auto interval = EstimateUncertainty(Counted(n, 10, 20, {10 * scale, 10 * scale}, {15 * scale, 0}));
    ASSERT_TRUE(interval.has_value());
    // Mean 0.75 crossings a needle; the second column's needles crossed none.
    // Squares: 5 x 1 + 5 x 4 = 25 over 20 needles, variance 25/20 - 0.75^2.
    const double mean = 0.75, variance = 25.0 / 20 - mean * mean;
    const double estimate = 2 / (mean * 10 / 20);
    const double se = estimate * std::sqrt(variance / n) / mean;
    EXPECT_DOUBLE_EQ(interval->Estimate, estimate);
    if (scale == 1) {
      // Twenty needles: wider than the normal approximation, and lopsided
      // towards the larger values of pi, as 2 / p is.
      EXPECT_GT(interval->High - interval->Estimate, kZ * se);
      EXPECT_LT(interval->Low, interval->Estimate);
    } else {
      EXPECT_NEAR(interval->StandardError / se, 1.0, 1e-3);
    }
  }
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

// A run whose every column crossed exactly as often as its angle makes
// likely (m needles at sin a crossing m r sin a lines, r = length / spacing)
// has the interval the prediction gives: the prediction is the run's
// interval at the true share and spread, for short and long needles.
TEST(UncertaintyTest, PredictedIntervalIsThatOfARunOfExpectedCrossings) {
  const struct { int32_t spacing, length; } shapes[] = {{20, 20}, {20, 10}, {10, 20}, {15, 20}, {20, 50}, {7, 13}};
  constexpr int32_t kColumns = 3600, kPerColumn = 100000;
  for (const auto& shape : shapes) {
    RunState run;
    ResetRunState(run, 0, kColumns);
    run.Spacing = shape.spacing;
    run.NeedleLength = shape.length;
    run.NeedleCount = kColumns * kPerColumn;
    const double r = static_cast<double>(shape.length) / shape.spacing;
    for (int32_t i = 0; i < kColumns; ++i) {
      run.ColDrops[i] = kPerColumn;
      run.ColCrossings[i] = static_cast<int32_t>(std::lround(kPerColumn * r * run.ColSine[i]));
      run.Crossings += run.ColCrossings[i];
    }
    const auto observed = EstimateUncertainty(run);
    ASSERT_TRUE(observed.has_value());
    const EstimateInterval predicted = PredictedInterval(shape.spacing, shape.length, run.NeedleCount);
    EXPECT_EQ(predicted.Estimate, kPi);
    const double pi = kPi;
    EXPECT_NEAR(predicted.StandardError / observed->StandardError, 1.0, 2e-3) << shape.spacing << "/" << shape.length;
    EXPECT_NEAR(predicted.Low - pi, observed->Low - observed->Estimate, 1e-3 * observed->StandardError);
    EXPECT_NEAR(predicted.High - pi, observed->High - observed->Estimate, 1e-3 * observed->StandardError);
  }
}

// The predicted band closes in on pi as 1/sqrt(n): four times the needles
// halve it, once the run is large; a small run's band is wide and lopsided
// as its interval is, and never empty.
TEST(UncertaintyTest, PredictedIntervalShrinksAsOneOverTheRootOfTheNeedles) {
  for (const auto& [spacing, length] : {std::pair{20, 20}, {10, 20}, {40, 5}}) {
    for (const int64_t n : {int64_t{10'000}, int64_t{1'000'000}, int64_t{100'000'000}}) {
      const EstimateInterval a = PredictedInterval(spacing, length, n), b = PredictedInterval(spacing, length, 4 * n);
      EXPECT_NEAR(a.StandardError / b.StandardError, 2.0, 2e-2) << spacing << "/" << length << " at " << n;
      EXPECT_LT(a.Low, kPi);
      EXPECT_GT(a.High, kPi);
    }
    const EstimateInterval one = PredictedInterval(spacing, length, 1);
    EXPECT_LT(one.Low, kPi);
    EXPECT_GT(one.High - kPi, kPi - one.Low);
    EXPECT_GT(PredictedInterval(spacing, length, 10).StandardError,
              3 * PredictedInterval(spacing, length, 100).StandardError);
  }
  // At 20/20 one needle's crossings have the spread sqrt(p (1 - p)), p = 2 / pi.
  const double p = 2 / kPi;
  EXPECT_NEAR(PredictedInterval(20, 20, 1'000'000).StandardError, kPi * std::sqrt(p * (1 - p)) / p / 1000, 1e-6);
}

}  // namespace
}  // namespace buffon
