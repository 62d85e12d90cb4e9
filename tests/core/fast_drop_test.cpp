#include "sim/fast_drop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "report/summary.h"

namespace buffon {
namespace {

TEST(FastDropTest, TablesKeepTheirInvariants) {
  RunState run;
  ResetRunState(run, 4, 361);
  Random random{20261222};
  FastDrop(run, random);
  EXPECT_EQ(std::accumulate(run.ColDrops.begin(), run.ColDrops.end(), int64_t{0}), run.NeedleCount);
  EXPECT_EQ(std::accumulate(run.ColCrossings.begin(), run.ColCrossings.end(), int64_t{0}), run.Crossings);
  EXPECT_GT(run.ColDrops[0], 0);
  EXPECT_EQ(run.ColCrossings[0], 0);
  for (int col = 0; col < 361; ++col) EXPECT_LE(run.ColCrossings[col], run.ColDrops[col]) << col;
  // The drop reads no spin edit: spacing and length stay at the reset's 2 and 2.
  EXPECT_EQ(run.Spacing, 2);
  EXPECT_EQ(run.NeedleLength, 2);
}

// A first draw of u = 0 crosses in every column whose sine is above 0.
TEST(FastDropTest, ZeroDrawCrossesEverywhereButColumnZero) {
  RunState run;
  ResetRunState(run, 0, 361);
  const kernels::FastTables tables = kernels::MakeFastTables(run.ColSine);
  EXPECT_EQ(tables.Threshold[0], 0u);
  for (int col = 1; col < 361; ++col) EXPECT_GE(tables.Threshold[col], 1u) << col;
}

// p = 2 / pi for needles as long as the spacing; four standard deviations of
// the estimate 2 / p over 10,000,000 needles.
TEST(FastDropTest, EstimateOfTenMillionNeedlesIsNearPi) {
  RunState run;
  ResetRunState(run, 4, 361);
  Random random{86'399'999};
  FastDrop(run, random);
  const double p = CrossingProbability(run.Crossings, run.NeedleCount, run.Spacing, run.NeedleLength);
  const double pSd = std::sqrt((2 / std::numbers::pi) * (1 - 2 / std::numbers::pi) / run.NeedleCount);
  EXPECT_NEAR(2 / p, std::numbers::pi, 4 * 2 / (p * p) * pSd);
}

}  // namespace
}  // namespace buffon
