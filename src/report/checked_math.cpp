/*
 * Rules out operands without a quotient before dividing, then checks the result.
 */
#include "report/checked_math.h"

#include <cmath>

namespace buffon {

long double CheckedDivide(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) throw FloatError(kInvalidOperationText);
  if (b == 0) throw FloatError(a == 0 ? kInvalidOperationText : kDivisionByZeroText);
  if (std::isinf(a) && std::isinf(b)) throw FloatError(kInvalidOperationText);
  const long double q = a / b;
  // An infinite dividend over a finite divisor keeps its infinity.
  if (std::isinf(q) && !std::isinf(a)) throw FloatError(kOverflowText);
  return q;
}

}  // namespace buffon
