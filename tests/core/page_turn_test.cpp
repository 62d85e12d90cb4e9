// What a screen reader hears as the distribution page is turned to: what
// the chart shows and the table's own estimate, in one sentence.
#include <gtest/gtest.h>

#include "report/distribution.h"

namespace buffon {
namespace {

constexpr int32_t kWidth = 361, kHeight = 257;

RunState FreshRun(int item, int32_t spacing, int32_t length) {
  RunState run;
  ResetRunState(run, item, kWidth);
  run.Spacing = spacing;
  run.NeedleLength = length;
  return run;
}

Distribution Page(const RunState& run, const FormatSettings& settings) {
  return BuildDistribution(run, ChartVariantFor(run.NeedleCount), kWidth, kHeight, kWidth, settings);
}

// The sentence's estimate is the one the table's last line shows, in the
// user's decimal separator.
TEST(PageTurnTest, TellsTheChartAndTheTablesEstimate) {
  RunState binned = FreshRun(0, 2, 2);
  binned.ColDrops[166] = 75;
  binned.ColCrossings[166] = 70;
  RunState columns = FreshRun(3, 20, 20);
  columns.ColDrops[10] = 3000;
  columns.ColCrossings[10] = 1000;
  columns.ColDrops[200] = 7000;
  columns.ColCrossings[200] = 6000;
  const struct {
    const RunState& run;
    FormatSettings settings;
    const char* told;
    const char* lastLine;
  } cases[] = {
      {binned,
       {'.', ','},
       "The chart shows the adjusted crossings per needle angle in 13 bins of columns under the sine curve, "
       "and the table estimates pi at 2.1429.",
       "Estimate of Pi: 2*Sum(C)/Sum(B)= 2.1429 "},
      {binned,
       {',', '.'},
       "The chart shows the adjusted crossings per needle angle in 13 bins of columns under the sine curve, "
       "and the table estimates pi at 2,1429.",
       "Estimate of Pi: 2*Sum(C)/Sum(B)= 2,1429 "},
      {columns,
       {'.', ','},
       "The chart shows the adjusted crossings per needle angle in 361 pixel columns under the sine curve, "
       "and the table estimates pi at 2.8571.",
       "Estimate of Pi = 2/P = 2.8571 "},
  };
  for (const auto& c : cases) {
    const Distribution page = Page(c.run, c.settings);
    ASSERT_FALSE(page.Error.has_value());
    EXPECT_EQ(page.ClosingLines.back(), c.lastLine);
    EXPECT_EQ(PageTurnSentence(page, c.settings), c.told);
  }
}

// A table whose closing division failed has no estimate to tell.
TEST(PageTurnTest, TellsNoEstimateWhereTheTableHasNone) {
  RunState one = FreshRun(3, 20, 20);
  one.NeedleCount = 1;
  one.ColDrops[5] = 1;
  const Distribution page = Page(one, {'.', ','});
  ASSERT_TRUE(page.Error.has_value());
  EXPECT_FALSE(page.Estimate.has_value());
  EXPECT_EQ(PageTurnSentence(page, {'.', ','}),
            "The chart shows the adjusted crossings per needle angle in 361 pixel columns under the sine curve; "
            "the table has no estimate of pi.");
}

}  // namespace
}  // namespace buffon
