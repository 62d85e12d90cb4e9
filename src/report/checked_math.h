// Real division that fails the way the program's floating-point rules say,
// instead of giving an infinity or a not-a-number.
#pragma once

#include <stdexcept>

namespace buffon {

class FloatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kDivisionByZeroText = "Floating point division by zero";
inline constexpr const char* kInvalidOperationText = "Invalid floating point operation";
inline constexpr const char* kOverflowText = "Floating point overflow";

// a / b; 0 / 0 and a not-a-number operand fail as an invalid operation, any
// other value over 0 as a division by zero, a quotient too large as overflow.
long double CheckedDivide(long double a, long double b);

}  // namespace buffon
