// The one printf-style formatter of every text that shows a number: "%d" with
// width and precision, "%f" and "%n" (grouped) with width and precision.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace buffon {

// The separators of the user's regional settings: any single Unicode
// character each, written into the texts as UTF-8.
struct FormatSettings {
  char32_t DecimalSeparator = U'.';
  char32_t ThousandSeparator = U',';
};

// Reads the separators of a regional setting, each given as the text the
// platform reports for it (UTF-32). A setting that is not one character
// falls back to "." and ","; a thousands separator equal to the decimal one
// gives way, so the two are never the same character.
FormatSettings SeparatorsFrom(std::u32string_view decimal, std::u32string_view thousands);

// Appends c to out as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// One argument of Format: an integer of 32 or 64 bits, or a real.
class FormatArg {
 public:
  FormatArg(int32_t v) : kind_(Kind::Integer), integer_(v) {}
  FormatArg(int64_t v) : kind_(Kind::Integer), integer_(v) {}
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}
  FormatArg(long double v) : kind_(Kind::Real), real_(v) {}

  bool IsInteger() const { return kind_ == Kind::Integer; }
  int64_t Integer() const { return integer_; }
  long double Real() const { return real_; }

 private:
  enum class Kind { Integer, Real };
  Kind kind_;
  int64_t integer_ = 0;
  long double real_ = 0;
};

// A format text that names a directive without an argument left, or one
// whose letter does not fit its argument.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings& settings);

}  // namespace buffon
