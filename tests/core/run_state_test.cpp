/*
 * Checks how a run is set up before any needle falls: the mapping between a list item and a needle
 * count, in both directions, and the reset that prepares a RunState. ResetRunState takes the item,
 * not the count, so its test expects the count the first mapping gives for that item. The sine
 * table is read from a freshly reset state.
 */
#include "sim/run_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace buffon {
namespace {

TEST(RunStateTest, NeedleCountComesFromTheChosenItem) {
  const struct {
    int item;
    int32_t count;
  } cases[] = {{-1, 1000}, {0, 1000}, {1, 10000}, {2, 100000}, {3, 1000000}, {4, 10000000}, {5, 100000000}};
  for (const auto& c : cases) EXPECT_EQ(NeedleCountForItem(c.item), c.count) << "item " << c.item;
}

TEST(RunStateTest, ItemForACountIsTheFirstWhoseCountReachesIt) {
  const struct {
    int64_t count;
    int item;
  } cases[] = {{0, 0},       {1000, 0},     {1001, 1},      {10000, 1},     {999999, 3},
               {1000000, 3}, {10000001, 5}, {100000000, 5}, {5000000000, 5}};
  // 1001 is just past item 0's 1000 and so gets item 1, while 5000000000, beyond the largest
  // count, stays at item 5.
  for (const auto& c : cases) EXPECT_EQ(ItemForNeedleCount(c.count), c.item) << "count " << c.count;
}

TEST(RunStateTest, ResetClearsWhateverThePreviousRunLeft) {
  RunState run;
  run.Spacing = 30;
  run.NeedleLength = 10;
  run.Crossings = 77;
  run.ColCrossings.assign(10, 5);
  // One table starts too short and the other too long, so both must be resized to 361 and lose
  // their old values.
  run.ColDrops.assign(500, 9);
  ResetRunState(run, 4, 361);
  EXPECT_EQ(run.Spacing, 2);
  EXPECT_EQ(run.NeedleLength, 2);
  EXPECT_EQ(run.Crossings, 0);
  EXPECT_EQ(run.NeedleCount, 10000000);
  ASSERT_EQ(run.ColCrossings.size(), 361u);
  ASSERT_EQ(run.ColDrops.size(), 361u);
  ASSERT_EQ(run.ColSine.size(), 361u);
  EXPECT_TRUE(std::all_of(run.ColCrossings.begin(), run.ColCrossings.end(), [](int32_t v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(run.ColDrops.begin(), run.ColDrops.end(), [](int32_t v) { return v == 0; }));
}

TEST(RunStateTest, ColumnSineIsTheSineOfEachColumnsLowestAngle) {
  RunState run;
  ResetRunState(run, 0, 361);
  EXPECT_EQ(run.ColSine[0], 0.0);
  EXPECT_NEAR(run.ColSine[360], 0.0087, 0.00005);
  for (int i = 0; i < 361; ++i) EXPECT_NEAR(run.ColSine[i], std::sin(i * std::numbers::pi / 361), 1e-15) << i;
  // The two middle columns are the largest, and no entry reaches 1.
  const auto largest = std::max_element(run.ColSine.begin(), run.ColSine.end());
  // The two columns mirror each other, sin(180 pi / 361) = sin(181 pi / 361), so rounding decides
  // which is found.
  EXPECT_TRUE(largest - run.ColSine.begin() == 180 || largest - run.ColSine.begin() == 181);
  EXPECT_NEAR(run.ColSine[180], run.ColSine[181], 1e-15);
  EXPECT_LT(*largest, 1.0);
}

}  // namespace
}  // namespace buffon
