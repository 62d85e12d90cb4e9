/*
 * Holds CheckedDivide to throwing a FloatError with a fixed text where plain floating-point
 * division would quietly yield an infinity or a NaN, and to plain results elsewhere.
 */
#include "report/checked_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace buffon {
namespace {

TEST(CheckedMathTest, DivisionFailsInsteadOfGivingInfinityOrNan) {
  const struct {
    long double a, b;
    const char* message;
  } cases[] = {
      {1, 0, kDivisionByZeroText},
      {-3, 0, kDivisionByZeroText},
      {0, 0, kInvalidOperationText},
      {std::numeric_limits<long double>::quiet_NaN(), 1, kInvalidOperationText},
      {std::numeric_limits<long double>::max(), 0.5L, kOverflowText},
  };
  // max / 0.5 would double the largest value and is an overflow; 0 / 0 is invalid like a NaN
  // operand, not a division by zero.
  for (const auto& c : cases) {
    try {
      CheckedDivide(c.a, c.b);
      ADD_FAILURE() << c.a << " / " << c.b << " did not fail";
    } catch (const FloatError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CheckedMathTest, OrdinaryDivisionIsExact) {
  EXPECT_EQ(CheckedDivide(1, 4), 0.25L);
  EXPECT_EQ(CheckedDivide(0, 7), 0.0L);
  EXPECT_EQ(CheckedDivide(2000, 637), 2000.0L / 637.0L);
  EXPECT_EQ(CheckedDivide(std::numeric_limits<long double>::denorm_min(), 2), 0.0L);  // underflow passes
}

}  // namespace
}  // namespace buffon
