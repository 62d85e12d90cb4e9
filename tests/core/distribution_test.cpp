/*
 * Checks the chart and table that BuildDistribution makes of a run: bars, rows, curve, closing
 * lines and the error that can cut the closing lines short. The runs are not simulated; a test
 * resets one and writes drops and crossings straight into chosen columns, so that expected numbers
 * can be worked out by hand. The needle count left by the reset selects the chart variant, either
 * wide bins or one row per column.
 */
#include "report/distribution.h"

#include <gtest/gtest.h>

#include <numbers>

#include "report/checked_math.h"

namespace buffon {
namespace {

constexpr int32_t kWidth = 361, kHeight = 257;
// The second character is the one that groups thousands.
const FormatSettings kDot{'.', ','};

// The needle count stays as the reset sets it for the item, and Variant reads it from there.
RunState FreshRun(int item, int32_t spacing, int32_t length) {
  RunState run;
  ResetRunState(run, item, kWidth);
  run.Spacing = spacing;
  run.NeedleLength = length;
  return run;
}

ChartVariant Variant(const RunState& run) { return ChartVariantFor(run.NeedleCount); }

// Seven values with the table's fixed gaps; the tests that cut a row at an offset count on these
// widths.
std::string Row(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                const char* g) {
  return std::string(a) + "     " + b + "   " + c + "    " + d + "   " + e + "    " + f + "  " + g;
}

// The worked numbers of a run of 1000 needles on a 361 x 257 chart.
TEST(DistributionTest, ThousandNeedlesFallIntoThirteenBins) {
  RunState run = FreshRun(0, 2, 2);
  run.ColDrops[166] = 75;  // bin 6: 70 crossings among 75 needles
  run.ColCrossings[166] = 70;
  run.ColDrops[360] = 5;  // column 360 belongs to no bin
  run.ColCrossings[360] = 4;
  const Distribution d = BuildDistribution(run, Variant(run), kWidth, kHeight, kWidth, kDot);

  ASSERT_FALSE(d.Error.has_value());
  EXPECT_TRUE(d.Binned);
  // About 27.70 columns. Bin i starts at i times that, cut to a whole column: 27.70 gives 27,
  // 55.40 gives 55 and 166.2 gives 166. Thirteen bins end at 360.1, which leaves column 360
  // outside.
  EXPECT_EQ(d.BinWidth, 10000.0L / 361);
  EXPECT_EQ(d.Bins, 13);
  EXPECT_EQ(d.Step, std::numbers::pi_v<long double> / 13);
  EXPECT_TRUE(d.BlackOutline);
  const struct {
    int32_t first, last;
    const char* angle;
  } bins[] = {{0, 26, "  6.9"},    {27, 54, " 20.8"},   {55, 82, " 34.6"},   {83, 109, " 48.5"},  {110, 137, " 62.3"},
              {138, 165, " 76.2"}, {166, 192, " 90.0"}, {193, 220, "103.8"}, {221, 248, "117.7"}, {249, 276, "131.5"},
              {277, 303, "145.4"}, {304, 331, "159.2"}, {332, 359, "173.1"}};
  ASSERT_EQ(d.Bars.size(), 13u);
  ASSERT_EQ(d.Rows.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(d.Bars[i].Left, bins[i].first) << i;
    EXPECT_EQ(d.Bars[i].Right, bins[i].last + 1) << i;
    EXPECT_EQ(d.Rows[i].substr(0, 5), bins[i].angle) << i;
  }
  // The top agrees with 70 of 1000 needles times 13 bins times the height 257, which is 233.87 and
  // leaves 23 above the bar.
  EXPECT_EQ(d.Bars[6], (Bar{166, 23, 193, 257}));
  EXPECT_EQ(d.Rows[6], Row(" 90.0", "00070", "   75", "0.9333", "1.0000", "0.2256", "1.0000"));
  EXPECT_EQ(d.Rows[7].substr(5 + 5, 5), "00000");
  EXPECT_EQ(d.Bars[0], (Bar{0, 257, 27, 257}));  // an empty bin has no height
  // The sums are 70 and 75, without the 4 and 5 of column 360.
  EXPECT_EQ(d.ClosingLines,
            (std::vector<std::string>{"Sums       70         75    ", "Probability of crossing: Sum(B)/Sum(C)=  0.933",
                                      "Estimate of Pi: 2*Sum(C)/Sum(B)= 2.1429 "}));
  EXPECT_EQ(d.Rows.size() + d.ClosingLines.size(), 16u);
}

// The bin width of the wider chart does not carry over: 10000 / 100 would make a single bin of all
// 100 columns.
TEST(DistributionTest, NarrowImageHasOneTealBinPerColumn) {
  RunState run;
  ResetRunState(run, 0, 100);
  const Distribution d = BuildDistribution(run, Variant(run), 100, kHeight, 100, kDot);
  EXPECT_EQ(d.BinWidth, 1.0L);
  EXPECT_EQ(d.Bins, 100);
  EXPECT_FALSE(d.BlackOutline);
}

TEST(DistributionTest, OtherRunsHaveOneRowPerColumn) {
  RunState run = FreshRun(3, 10, 20);  // r = 0.5
  run.ColDrops[0] = 5;
  run.ColDrops[1] = 4;  // 3 crossings: B = 1, D from the untruncated 1.5
  run.ColCrossings[1] = 3;
  run.ColDrops[2] = 2;  // 1 crossing: B = 0, D still 0.25
  run.ColCrossings[2] = 1;
  run.ColDrops[200] = 2500;
  run.ColCrossings[200] = 2000;
  const Distribution d = BuildDistribution(run, Variant(run), kWidth, kHeight, kWidth, kDot);

  ASSERT_FALSE(d.Error.has_value());
  EXPECT_FALSE(d.Binned);
  ASSERT_EQ(d.Rows.size(), 361u);
  EXPECT_EQ(d.Rows.size() + d.ClosingLines.size(), 364u);
  EXPECT_EQ(d.Rows[0], Row("  0.0", "00000", "    5", "0.0000", "0.0000", "0.0000", "0.0000"));
  EXPECT_EQ(d.Rows[1], Row("  0.5", "00001", "    4", "0.3750", "0.0087", "0.0033", "0.0000"));
  // The first 36 characters, 5 + 5 + 5 + 3 + 5 + 4 + 6 + 3, reach through the fourth value and the
  // gap after it.
  EXPECT_EQ(d.Rows[2].substr(0, 36), Row("  1.0", "00000", "    2", "0.2500", "", "", "").substr(0, 36));
  EXPECT_EQ(d.Rows[3].substr(0, 31), Row("  1.5", "00000", "    0", "0.0000", "", "", "").substr(0, 31));
  EXPECT_EQ(d.Rows[360].substr(0, 5), "179.5");
  EXPECT_EQ(d.Bars[1], (Bar{1, 257, 1, 257}));
  EXPECT_EQ(d.Bars[200], (Bar{200, 257 - 92, 200, 257}));  // 361 x 257 x 0.001 = 92.777
  // Sum(B) adds the truncated values, 1 + 0 + 1000, not 1.5 + 0.5 + 1000. Pi comes from the
  // unrounded quotient: 2 x 2511 / 1001 is 5.0170, where 2 / 0.399 would give 5.0125.
  EXPECT_EQ(d.ClosingLines, (std::vector<std::string>{"Sums    1,001      2,511    ",
                                                      "P=Probability of crossing =Sum(B)/Sum(C) =  0.399",
                                                      "Estimate of Pi = 2/P = 5.0170 "}));
}

TEST(DistributionTest, SumsAreGroupedWithTheLocalesSeparator) {
  RunState run = FreshRun(3, 2, 2);
  run.ColDrops[10] = 1'234'567;
  run.ColCrossings[10] = 12'345;
  EXPECT_EQ(BuildDistribution(run, Variant(run), kWidth, kHeight, kWidth, kDot).ClosingLines[0],
            "Sums   12,345  1,234,567    ");
  EXPECT_EQ(BuildDistribution(run, Variant(run), kWidth, kHeight, kWidth, FormatSettings{',', '.'}).ClosingLines[0],
            "Sums   12.345  1.234.567    ");
}

TEST(DistributionTest, CurveRunsFromTheBottomLeftOverTheWidth) {
  const Distribution d =
      BuildDistribution(FreshRun(3, 2, 2), Variant(FreshRun(3, 2, 2)), kWidth, kHeight, kWidth, kDot);
  ASSERT_EQ(d.Curve.size(), 361u);
  EXPECT_EQ(d.Curve.front(), (CurvePoint{0, 257}));
  EXPECT_EQ(d.Curve[180], (CurvePoint{180, 0}));
  // The last column lies one step short of pi, so the curve does not come back down to 257: its
  // sine of 0.0087 times 257 is 2.24, and 254.76 is cut to 254.
  EXPECT_EQ(d.Curve.back(), (CurvePoint{360, 254}));
}

// The closing lines stop before the first division that fails, while rows and curve are complete.
// With sums 0 and 1 the probability is still 0 and only 2 / P fails; with 0 and 0 the probability
// itself is invalid, and just the sums remain.
TEST(DistributionTest, ClosingDivisionsFailWithTheirErrors) {
  // One needle without a crossing: Sum(B) = 0 < Sum(C).
  RunState one = FreshRun(3, 20, 20);
  one.NeedleCount = 1;
  one.ColDrops[5] = 1;
  const Distribution a = BuildDistribution(one, Variant(one), kWidth, kHeight, kWidth, kDot);
  EXPECT_EQ(a.Error, std::optional<std::string>(kDivisionByZeroText));
  EXPECT_EQ(a.Rows.size(), 361u);
  EXPECT_EQ(a.Curve.size(), 361u);
  EXPECT_EQ(a.ClosingLines, (std::vector<std::string>{"Sums        0          1    ",
                                                      "P=Probability of crossing =Sum(B)/Sum(C) =  0.000"}));

  // A thousand needles all in the column of no bin: Sum(C) = 0.
  RunState none = FreshRun(0, 2, 2);
  none.ColDrops[360] = 1000;
  none.ColCrossings[360] = 600;
  const Distribution b = BuildDistribution(none, Variant(none), kWidth, kHeight, kWidth, kDot);
  EXPECT_EQ(b.Error, std::optional<std::string>(kInvalidOperationText));
  EXPECT_EQ(b.Rows.size(), 13u);
  EXPECT_EQ(b.Curve.size(), 361u);
  EXPECT_EQ(b.ClosingLines, std::vector<std::string>{"Sums        0          0    "});
}

}  // namespace
}  // namespace buffon
