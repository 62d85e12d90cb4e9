/*
 * Pins down the text Format builds from a format string, an argument list and a pair of
 * separators, and the pair SeparatorsFrom picks from two strings. Most tests fill a table in which
 * every Format call runs while the array is initialised, then compare it row by row. A mismatch
 * leaves the later rows running, but an exception during initialisation ends that test before its
 * first comparison. Failing calls are therefore made one at a time inside a try block.
 */
#include "report/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace buffon {
namespace {

// The decimal separator comes first, the thousands separator second.
const FormatSettings kDot{'.', ','};
const FormatSettings kComma{',', '.'};

// The actual text is an owned std::string, so EXPECT_EQ compares characters with the literal, not
// pointers.
struct Case {
  const char* expected;
  std::string actual;
};

TEST(FormatTest, RealsRoundHalvesAwayFromZeroAfter18Digits) {
  const Case cases[] = {
      {"0.063", Format("%5.3f", {0.0625}, kDot)},
      {"0.0313", Format("%6.4f", {0.03125}, kDot)},
      {"1000.000", Format("%6.3f", {999.9996}, kDot)},
      // 3.05 is 3.0499999999999998223..., whose 18 digits end in ...982: cut, not rounded up.
      {"  3.0", Format("%5.1f", {3.05}, kDot)},
      {" -1.3", Format("%5.1f", {-1.25}, kDot)},
      {"       3", Format("%8.0n", {2.5}, kDot)},
      // 18 significant digits first: ...99999 rounds to 0.12350000..., which is then cut to 4 decimals.
      {"0.1235", Format("%6.4f", {0.12349999999999999999L}, kDot)},
      {"0.9333", Format("%6.4f", {70.0L / 75.0L}, kDot)},
      {"0.000", Format("%5.3f", {-0.0004}, kDot)},
      {"0.000", Format("%5.3f", {-0.0}, kDot)},
      {" 0.0", Format("%4.1f", {1e-30}, kDot)},
      {"200000000.000000", Format("%8.6f", {2e8}, kDot)},
      {"3.139717", Format("%8.6f", {2 / 0.637}, kDot)},
      {" 1.00", Format("%5.19f", {1.0}, kDot)},  // a precision above 18 counts as 2
      {"0.123456789012345679", Format("%5.18f", {0.123456789012345678901L}, kDot)},
      {"12.35", Format("%f", {12.345}, kDot)},  // no precision: 2 decimals
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  // Digits past the 18th are zeros.
  EXPECT_EQ(Format("%.0f", {1e300}, kDot), "100000000000000005" + std::string(283, '0'));
}

// Rounding comes before grouping: 999.5 becomes 1000 and so gains a separator, while 999.0 has
// none. Separators count towards the width, so 1,234,567 exactly fills nine.
TEST(FormatTest, GroupedRealsUseTheThousandsSeparator) {
  const Case cases[] = {
      {"1,234,567", Format("%9.0n", {1234567.0}, kDot)},   {"     1,000", Format("%10.0n", {999.5}, kDot)},
      {"       0", Format("%8.0n", {0.0}, kDot)},          {"     999", Format("%8.0n", {999.0}, kDot)},
      {"123,456.50", Format("%.2n", {123456.5}, kDot)},    {"-1,000,000", Format("%.0n", {-1e6}, kDot)},
      {"1.234.567", Format("%9.0n", {1234567.0}, kComma)}, {"1.234,50", Format("%.2n", {1234.5}, kComma)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, SeparatorsAreAnyUnicodeCharacterWrittenAsUtf8) {
  const FormatSettings french{U',', U'\u202F'};       // narrow no-break space
  const FormatSettings swiss{U'.', U'\u2019'};        // right single quotation mark
  const FormatSettings arabic{U'\u066B', U'\u066C'};  // Arabic decimal and thousands separators
  // A decimal separator beyond U+FFFF takes four bytes in UTF-8 and would not fit a single 16-bit
  // unit.
  const FormatSettings astral{U'\U0001F600', U'\u00A0'};
  const Case cases[] = {
      {"6\u202F366\u202F454", Format("%8.0n", {6366454.0}, french)},
      {"0,637", Format("%5.3f", {0.637}, french)},
      {"10\u2019000\u2019000", Format("%9.0n", {1e7}, swiss)},
      {"3\u066B1416", Format("%6.4f", {3.14159}, arabic)},
      {"1\u066C234\u066B50", Format("%.2n", {1234.5}, arabic)},
      {"1\U0001F6005", Format("%3.1f", {1.5}, astral)},
      // The width counts characters: "1 000" is five, so four blanks make nine.
      {"    1\u202F000", Format("%9.0n", {1000.0}, french)},
      {"  1\u066B0", Format("%5.1f", {1.0}, arabic)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// A string counts only if it is exactly one character long. On a clash the thousands separator
// gives way: it becomes a comma, or a dot where the decimal separator is the comma.
TEST(FormatTest, SeparatorsFromTheRegionalSettings) {
  const struct {
    std::u32string_view decimal, thousands;
    char32_t expectedDecimal, expectedThousands;
  } cases[] = {
      {U".", U",", U'.', U','},
      {U",", U"\u202F", U',', U'\u202F'},
      {U"\u066B", U"\u066C", U'\u066B', U'\u066C'},
      {U"", U"", U'.', U','},      // unreadable: the fallbacks
      {U"..", U"ab", U'.', U','},  // longer than one character: the fallbacks
      {U",", U"", U',', U'.'},     // the fallback "," would equal the decimal: "."
      {U",", U",", U',', U'.'},    // equal separators: the decimal one stays
      {U"'", U"'", U'\'', U','},
      {U"", U".", U'.', U','},  // the fallback "." equals the thousands: ","
  };
  for (const auto& c : cases) {
    const FormatSettings s = SeparatorsFrom(c.decimal, c.thousands);
    EXPECT_EQ(s.DecimalSeparator, c.expectedDecimal);
    EXPECT_EQ(s.ThousandSeparator, c.expectedThousands);
    // Checked apart from the expected values, so a row that itself expected two equal separators
    // would fail too.
    EXPECT_NE(s.DecimalSeparator, s.ThousandSeparator);
  }
}

// The precision counts digits without the sign, so -70 with 5.5 takes six characters. The two
// minimum values have magnitudes that their own signed types cannot hold, so simply negating them
// would overflow.
TEST(FormatTest, IntegersTakeWidthAndLeastDigits) {
  const Case cases[] = {
      {"00070", Format("%5.5d", {int64_t{70}}, kDot)},
      {"-00070", Format("%5.5d", {int64_t{-70}}, kDot)},
      {"123456", Format("%5.5d", {int64_t{123456}}, kDot)},
      {"   75", Format("%5d", {75}, kDot)},
      {"12345", Format("%2d", {12345}, kDot)},  // width never cuts
      {"0", Format("%d", {0}, kDot)},
      {"0000000000000042", Format("%5.16d", {42}, kDot)},
      {"   42", Format("%5.17d", {42}, kDot)},  // a precision above 16 counts as none
      {"-9223372036854775808", Format("%d", {std::numeric_limits<int64_t>::min()}, kDot)},
      {"-2147483648", Format("%d", {std::numeric_limits<int32_t>::min()}, kDot)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, TextAroundDirectivesIsCopied) {
  EXPECT_EQ(Format("a\rb %d%%c", {7}, kDot), "a\rb 7%c");
  EXPECT_EQ(Format("no directives", {}, kDot), "no directives");
  // One blank is from the text and one pads 2.345 to six characters; 123.4564 needs seven and
  // overruns the width.
  EXPECT_EQ(Format("Run time: %6.3f seconds", {2.345}, kDot), "Run time:  2.345 seconds");
  EXPECT_EQ(Format("Run time: %6.3f seconds", {12.3456}, kDot), "Run time: 12.346 seconds");
  EXPECT_EQ(Format("Run time: %6.3f seconds", {123.4564}, kDot), "Run time: 123.456 seconds");
  EXPECT_EQ(Format("Run time: %6.3f seconds", {2.345}, kComma), "Run time:  2,345 seconds");
  // Arguments are taken in order, and the decimal separator touches only the real one.
  EXPECT_EQ(Format("p = %d/%d = %5.3f", {637, 1000, 0.637}, kComma), "p = 637/1000 = 0,637");
}

// The message quotes the directive that failed, not the whole format. Integers and reals are not
// converted into each other, and a percent sign ending the text is invalid even with an argument
// left.
TEST(FormatTest, DirectiveWithoutFittingArgumentFails) {
  const struct {
    const char* format;
    std::vector<FormatArg> args;
    const char* message;
  } cases[] = {
      {"%d", {}, "No argument for format '%d'"},
      {"%d and %5.3f", {1}, "No argument for format '%5.3f'"},
      {"%5.3f", {1}, "Format '%5.3f' invalid or incompatible with argument"},
      {"%8.0n", {int64_t{1}}, "Format '%8.0n' invalid or incompatible with argument"},
      {"%5d", {1.5}, "Format '%5d' invalid or incompatible with argument"},
      {"%x", {1}, "Format '%x' invalid or incompatible with argument"},
      {"50%", {1}, "Format '%' invalid or incompatible with argument"},
  };
  for (const auto& c : cases) {
    try {
      // Format takes its arguments as a list; spell out the lengths the cases use.
      if (c.args.empty()) {
        Format(c.format, {}, kDot);
      } else {
        // Only the first argument is passed on, so a row holding two would lose its second.
        Format(c.format, {c.args[0]}, kDot);
      }
      // Reached only when Format returns normally; the failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << c.format << " did not fail";
    } catch (const FormatError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace buffon
