#include "report/repeated_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace buffon {
namespace {

constexpr int32_t kWidth = 361;
constexpr int32_t kImageHeight = 313;
constexpr uint32_t kSeed = 4242;

struct Shape {
  int32_t spacing, length;
};
// Short, equal, long and twice as long as the spacing.
const Shape kShapes[] = {{20, 20}, {35, 12}, {30, 45}, {5, 10}};

bool SameInterval(const std::optional<EstimateInterval>& a, const std::optional<EstimateInterval>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->Estimate == b->Estimate && a->Low == b->Low && a->High == b->High);
}

// Each repeat is the watched run a caller would get by starting a run where
// the one before ended, the first where the page's generator is; dropped in
// slices of any length, across the runs' ends, it is the same.
TEST(RepeatedRunsTest, EachRunIsASeparateRunGoingOnFromTheLast) {
  for (const Shape shape : kShapes) {
    for (const int64_t slice : {int64_t{1}, int64_t{37}, int64_t{1000000}}) {
      SCOPED_TRACE(testing::Message() << shape.spacing << "/" << shape.length << ", slices of " << slice);
      std::vector<std::vector<ConvergencePoint>> ended;
      RepeatedRuns repeats(shape.spacing, shape.length, kWidth, kImageHeight, 6, 150, kSeed,
                           [&](const WatchedRun& run) {
                             EXPECT_TRUE(run.KeptNeedles().empty());
                             ended.push_back(run.Series());
                           });
      int64_t dropped = 0;
      while (!repeats.Done()) {
        const int64_t now = repeats.DropFor(slice);
        ASSERT_GT(now, 0);
        ASSERT_LE(now, slice);
        dropped += now;
      }
      EXPECT_EQ(dropped, 6 * 150);
      EXPECT_EQ(repeats.DropFor(10), 0);
      ASSERT_EQ(repeats.Finished().size(), size_t{6});
      ASSERT_EQ(ended.size(), size_t{6});
      uint32_t state = kSeed;
      for (size_t i = 0; i < 6; ++i) {
        WatchedRun alone(shape.spacing, shape.length, kWidth, kImageHeight, state);
        for (int j = 0; j < 150; ++j) alone.Drop();
        const RepeatedRunResult& run = repeats.Finished()[i];
        EXPECT_EQ(run.Needles, 150);
        EXPECT_EQ(run.Crossings, alone.Crossings()) << "run " << i;
        EXPECT_TRUE(SameInterval(run.Interval, alone.Interval())) << "run " << i;
        EXPECT_EQ(ended[i], alone.Series()) << "run " << i;
        state = alone.GeneratorState();
      }
      EXPECT_EQ(repeats.GeneratorState(), state);
    }
  }
}

// A run that keeps no needles counts exactly what one that keeps them does.
TEST(RepeatedRunsTest, ARunKeepingNoNeedlesCountsTheSame) {
  WatchedRun kept(20, 30, kWidth, kImageHeight, kSeed), bare(20, 30, kWidth, kImageHeight, kSeed, 0);
  for (int j = 0; j < 5000; ++j) {
    kept.Drop();
    bare.Drop();
  }
  EXPECT_EQ(kept.KeptNeedles().size(), size_t{5000});
  EXPECT_TRUE(bare.KeptNeedles().empty());
  EXPECT_EQ(bare.Run().ColCrossings, kept.Run().ColCrossings);
  EXPECT_EQ(bare.Run().ColDrops, kept.Run().ColDrops);
  EXPECT_EQ(bare.Series(), kept.Series());
  EXPECT_EQ(bare.GeneratorState(), kept.GeneratorState());
}

RepeatedRunResult WithEstimate(double estimate) {
  EstimateInterval interval;
  interval.Estimate = estimate;
  interval.Low = estimate - 0.5;
  interval.High = estimate + 0.75;
  return {100, 64, interval};
}

// The mean and the observed standard deviation are those of the runs with
// an estimate, with n - 1 in the divisor: 3.0, 3.2 and 3.7 have the mean
// 3.3 and the squares 0.09 + 0.01 + 0.16 = 0.26 about it, so 0.26 / 2 =
// 0.13 is the variance.
TEST(RepeatedRunsTest, SpreadIsTheEstimatesMeanAndObservedDeviation) {
  const std::vector<RepeatedRunResult> runs = {
      WithEstimate(3.0), {100, 0, std::nullopt}, WithEstimate(3.2), WithEstimate(3.7)};
  const RepeatSpread spread = SpreadOf(runs, 0.25);
  EXPECT_EQ(spread.Runs, 4);
  EXPECT_EQ(spread.Estimated, 3);
  ASSERT_TRUE(spread.Mean && spread.ObservedSd);
  EXPECT_NEAR(*spread.Mean, 3.3, 1e-12);
  EXPECT_NEAR(*spread.ObservedSd, std::sqrt(0.13), 1e-12);
  EXPECT_EQ(spread.PredictedSe, 0.25);

  // One estimate has a mean but no spread; none has neither.
  const RepeatSpread one = SpreadOf({WithEstimate(2.5), {10, 0, std::nullopt}}, 0.25);
  EXPECT_EQ(one.Estimated, 1);
  EXPECT_EQ(one.Mean, 2.5);
  EXPECT_FALSE(one.ObservedSd);
  const RepeatSpread none = SpreadOf({{10, 0, std::nullopt}}, 0.25);
  EXPECT_FALSE(none.Mean);
  EXPECT_FALSE(none.ObservedSd);
}

// The mean and the mean square of a needle's crossings over the angles,
// integrated numerically: at an angle where the needle spans m spacings it
// crosses k = floor(m) lines or k + 1, k + 1 with the chance m - k.
std::pair<double, double> IntegratedMoments(Shape shape) {
  constexpr int kSteps = 200000;
  double mean = 0, square = 0;
  for (int i = 0; i < kSteps; ++i) {
    const double m = shape.length * std::sin((i + 0.5) / kSteps * kPi / 2) / shape.spacing;
    const double k = std::floor(m), up = m - k;
    mean += m / kSteps;
    square += ((1 - up) * k * k + up * (k + 1) * (k + 1)) / kSteps;
  }
  return {mean, square};
}

// For a large run the predicted standard error is the delta method's
// pi x sd(X) / (mean(X) x sqrt(n)): by hand for needles as long as the
// spacing, where X is 0 or 1 with the chance q = 2 / pi, pi sqrt((1 - q) /
// (q n)); numerically for the others.
TEST(RepeatedRunsTest, PredictedErrorIsTheIntervalsAtPi) {
  const double q = 2 / kPi;
  EXPECT_NEAR(PredictedStandardError(20, 20, 100000000), kPi * std::sqrt((1 - q) / (q * 1e8)), 1e-4 * 2.3735e-4);
  for (const Shape shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.spacing << "/" << shape.length);
    const auto [mean, square] = IntegratedMoments(shape);
    const double large = kPi * std::sqrt(square - mean * mean) / (mean * std::sqrt(1e8));
    EXPECT_NEAR(PredictedStandardError(shape.spacing, shape.length, 100000000), large, 1e-3 * large);
    // Smaller runs, four times the needles: half the error, as 1 / sqrt(n).
    const double small = PredictedStandardError(shape.spacing, shape.length, 1000);
    EXPECT_NEAR(PredictedStandardError(shape.spacing, shape.length, 4000), small / 2, 0.02 * small);
  }
}

// The runs' estimates really spread as predicted: 300 runs of 1000
// needles, whose observed deviation is itself known to about 4%.
TEST(RepeatedRunsTest, ObservedSpreadMatchesThePrediction) {
  for (const Shape shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.spacing << "/" << shape.length);
    RepeatedRuns repeats(shape.spacing, shape.length, kWidth, kImageHeight, 300, 1000, kSeed);
    while (!repeats.Done()) repeats.DropFor(100000);
    const RepeatSpread spread = repeats.Spread();
    ASSERT_EQ(spread.Estimated, 300);
    EXPECT_NEAR(*spread.Mean, kPi, 3 * spread.PredictedSe / std::sqrt(300.0) + 0.01);
    EXPECT_NEAR(*spread.ObservedSd, spread.PredictedSe, 0.2 * spread.PredictedSe);
  }
}

// The CSV read back gives the runs' own numbers; a run without an estimate
// leaves its three last fields empty, and no count is grouped.
TEST(RepeatedRunsTest, CsvReadsBackToTheRuns) {
  RepeatedRuns repeats(50, 5, kWidth, kImageHeight, 40, 3, kSeed);
  while (!repeats.Done()) repeats.DropFor(7);
  std::vector<RepeatedRunResult> runs = repeats.Finished();
  runs.push_back({12345, 7861, WithEstimate(3.1415926).Interval});
  const std::string csv = RepeatedRunsCsv(runs);
  std::istringstream in(csv);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "run,needles,crossings,estimate,low,high\r");
  size_t row = 0, empty = 0;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    if (line.back() == ',') cells.push_back("");
    ASSERT_EQ(cells.size(), size_t{6}) << line;
    ASSERT_LT(row, runs.size());
    const RepeatedRunResult& run = runs[row];
    EXPECT_EQ(std::stoll(cells[0]), static_cast<long long>(row + 1));
    EXPECT_EQ(std::stoll(cells[1]), run.Needles);
    EXPECT_EQ(std::stoll(cells[2]), run.Crossings);
    if (run.Interval) {
      EXPECT_NEAR(std::stod(cells[3]), run.Interval->Estimate, 5e-7) << line;
      EXPECT_NEAR(std::stod(cells[4]), run.Interval->Low, 5e-7) << line;
      EXPECT_NEAR(std::stod(cells[5]), run.Interval->High, 5e-7) << line;
    } else {
      ++empty;
      EXPECT_TRUE(cells[3].empty() && cells[4].empty() && cells[5].empty()) << line;
    }
    ++row;
  }
  EXPECT_EQ(row, runs.size());
  EXPECT_GT(empty, size_t{5});  // 3 short needles on wide lines mostly miss
  EXPECT_NE(csv.find("\r\n41,12345,7861,3.141593,2.641593,3.891593\r\n"), std::string::npos);
}

}  // namespace
}  // namespace buffon
