/*
 * Pins down, character for character, the sentences that report a finished run: the four-line
 * result, the description of the picture and the run time. Hand-made RunState values stand in for
 * a simulation, so each expected number can be worked out from the crossings, spacing and needle
 * length. The same texts are then asked for with other separators, to show which numbers follow
 * the user's settings and which keep plain digits.
 */
#include "report/summary.h"

#include <gtest/gtest.h>

namespace buffon {
namespace {

// Leaves NeedleCount and DrawnCrossings at their defaults. ResultText gets the needle count as an
// argument of its own, but a test of RunDescription has to set the fields it needs.
RunState RunWith(int32_t crossings, int32_t spacing, int32_t length) {
  RunState run;
  run.Crossings = crossings;
  run.Spacing = spacing;
  run.NeedleLength = length;
  return run;
}

TEST(SummaryTest, ResultTextIsFourLinesJoinedByCarriageReturns) {
  const FormatSettings dot;
  const struct {
    int32_t crossings, n, spacing, length;
    const char* text;
  } cases[] = {
      {637, 1000, 20, 20,
       "637 of 1000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 637/1000*20/20 = 0.637\r Estimate of Pi= 2/p= 3.139717"},
      {318, 1000, 20, 10,
       "318 of 1000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 318/1000*20/10 = 0.636\r Estimate of Pi= 2/p= 3.144654"},
      {1000, 1000, 2, 2,
       "1000 of 1000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 1000/1000*2/2 = 1.000\r Estimate of Pi= 2/p= 2.000000"},
      // More crossings than needles: p is shown as it comes out.
      {1500, 1000, 10, 20,
       "1500 of 1000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 1500/1000*10/20 = 0.750\r Estimate of Pi= 2/p= 2.666667"},
      // One crossing in 100,000,000: the estimate is written with all its digits.
      {1, 100000000, 2, 2,
       "1 of 100000000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 1/100000000*2/2 = 0.000\r Estimate of Pi= 2/p= 200000000.000000"},
      // Values on a half of the last printed digit: p and 2/p come out as the
      // extended arithmetic gives them, not as doubles would.
      {91, 400, 20, 20,
       "91 of 400 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 91/400*20/20 = 0.228\r Estimate of Pi= 2/p= 8.791209"},
      {3350, 10000, 30, 20,
       "3350 of 10000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 3350/10000*30/20 = 0.502\r Estimate of Pi= 2/p= 3.980100"},
      {256, 257, 20, 20,
       "256 of 257 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
       "p = 256/257*20/20 = 0.996\r Estimate of Pi= 2/p= 2.007812"},
  };
  for (const auto& c : cases) {
    // For the second case p = 318 / 1000 x 20 / 10 = 0.636 and the estimate is 2 / 0.636 =
    // 3.144654.
    const auto text = ResultText(RunWith(c.crossings, c.spacing, c.length), c.n, dot);
    // Has to stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
}

TEST(SummaryTest, NoTextWhileNoNeedleHasCrossed) {
  // With no crossings p is 0 and 2 / p has no value, so an empty optional is returned instead of a
  // text.
  EXPECT_FALSE(ResultText(RunWith(0, 20, 20), 5, FormatSettings{}).has_value());
}

TEST(SummaryTest, CommaLocaleChangesOnlyTheNumbers) {
  const FormatSettings comma{',', '.'};
  // Only p and the estimate take the decimal comma; the count 1000 is not grouped as 1.000,
  // although the settings name a thousands separator.
  EXPECT_EQ(*ResultText(RunWith(637, 20, 20), 1000, comma),
            "637 of 1000 lines crossed gridline\rProbability adjusted for ratio of spacing to needle length = \r"
            "p = 637/1000*20/20 = 0,637\r Estimate of Pi= 2/p= 3,139717");
  EXPECT_EQ(RunTimeText(2.345, comma), "Run time:  2,345 seconds");
}

TEST(SummaryTest, PictureDescriptionTellsWhatIsDrawn) {
  const FormatSettings comma{',', '.'};
  RunState run = RunWith(636810, 20, 20);
  run.NeedleCount = 1000000;
  // Differs from Crossings because only the first 1000 needles are drawn. The estimate comes from
  // the whole run: 2 / 0.63681 = 3.140654.
  run.DrawnCrossings = 637;
  // The picture shows the first 1000 needles: their own crossings, then the whole run's.
  EXPECT_EQ(RunDescription(run, true, comma),
            "Grid of lines 20 pixels apart with the first 1000 of 1000000 needles 20 pixels long: the 1.000 needles "
            "drawn make 637 crossings; in all, 636.810 crossings of 1.000.000 needles, estimate of pi 3,140654");
  RunState whole = run;
  // With all needles drawn the two crossing counts agree, and the text drops its "first 1000 of"
  // part and the separate totals.
  whole.NeedleCount = 1000;
  whole.Crossings = whole.DrawnCrossings;
  EXPECT_EQ(RunDescription(whole, true, FormatSettings{}),
            "Grid of lines 20 pixels apart with 1000 needles 20 pixels long: 637 crossings, estimate of pi 3.139717");
  EXPECT_EQ(RunDescription(run, false, comma), "Blank: the fast drop counts its 1000000 needles without drawing them");
  // A run stopped at its first needle drew that one, which missed.
  run = RunWith(0, 7, 14);
  run.NeedleCount = 1;
  // Without a crossing the text ends after the count, with no estimate.
  EXPECT_EQ(RunDescription(run, true, comma),
            "Grid of lines 7 pixels apart with 1 needles 14 pixels long: 0 crossings");
}

TEST(SummaryTest, RunTimeTextPadsToSixCharacters) {
  const FormatSettings dot;
  EXPECT_EQ(RunTimeText(2.345, dot), "Run time:  2.345 seconds");
  EXPECT_EQ(RunTimeText(0.016, dot), "Run time:  0.016 seconds");
  // Six characters already, so no padding is added. 2.345 has five and gets one more space,
  // 100.000 has seven and is not cut, and a minus sign counts towards the width.
  EXPECT_EQ(RunTimeText(12.3456, dot), "Run time: 12.346 seconds");
  EXPECT_EQ(RunTimeText(100.0, dot), "Run time: 100.000 seconds");
  EXPECT_EQ(RunTimeText(-1.5, dot), "Run time: -1.500 seconds");
}

}  // namespace
}  // namespace buffon
