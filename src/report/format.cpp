/*
 * Builds text from a format string and a list of typed arguments. Format copies plain text
 * through, reads each directive's width, precision and letter, takes the next argument, and passes
 * it to FormatInteger or FormatFixed before PadLeft applies the width. Reals are rounded here on
 * their decimal digits, not by the C library at the requested place, and the separators come from
 * the settings as single characters encoded by AppendUtf8. A directive that cannot be served
 * throws FormatError.
 */
#include "report/format.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace buffon {

namespace {

constexpr int kSignificantDigits = 18;
// Distinct from 0, which is a precision in its own right: "%.0n" asks for no decimals.
constexpr int kNoPrecision = -1;

// Text is a view into the format string, so a Directive must not outlive it; the throwing helpers
// copy it.
struct Directive {
  std::string_view Text;  // as written, for the error messages
  int Width = 0;
  int Precision = kNoPrecision;
  char Letter = 0;
};

[[noreturn]] void ThrowNoArgument(std::string_view directive) {
  throw FormatError("No argument for format '" + std::string(directive) + "'");
}

[[noreturn]] void ThrowInvalid(std::string_view directive) {
  throw FormatError("Format '" + std::string(directive) + "' invalid or incompatible with argument");
}

// Reads digits at pos into value, saturating rather than overflowing.
int ReadNumber(std::string_view text, size_t& pos) {
  // With no digit at pos the result is 0, so "%.d" means precision 0. Once the value has reached
  // the largest int it stays there, but the remaining digits are still consumed, so pos ends on
  // the directive's letter.
  int value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    const int digit = text[pos] - '0';
    value =
        value > (std::numeric_limits<int>::max() - digit) / 10 ? std::numeric_limits<int>::max() : value * 10 + digit;
    ++pos;
  }
  return value;
}

// The width counts characters, not bytes: a separator may take several.
void PadLeft(std::string& out, std::string_view body, int width) {
  size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: a no-break space takes
  // two bytes but one place.
  for (const char byte : body) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  // A body wider than the width is written whole, never cut.
  if (width > 0 && static_cast<size_t>(width) > characters) out.append(static_cast<size_t>(width) - characters, ' ');
  out.append(body);
}

std::string FormatInteger(int64_t value, int precision) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does not
  // fit the signed type.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  // A precision above 16 counts as none given, so no zeros are added.
  if (precision > 16) precision = kNoPrecision;
  // The sign stands before the zeros and is not counted among the digits: -42 with "%.5d" gives
  // -00042.
  std::string body = negative ? "-" : "";
  if (precision > 0 && static_cast<size_t>(precision) > digits.size())
    body.append(static_cast<size_t>(precision) - digits.size(), '0');
  return body + digits;
}

// A real as fixed-point text: first brought to 18 significant digits (exact
// conversion, halves to even), then cut after the decimals asked for, a first
// cut digit of 5 or more carrying into the kept ones.
std::string FormatFixed(long double value, int precision, bool grouped, const FormatSettings& settings) {
  if (precision == kNoPrecision || precision > 18) precision = 2;
  // NaN and infinity must leave here, because the digit loop below runs until it meets an 'e'.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  const bool negative = std::signbit(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", kSignificantDigits - 1, std::fabs(value));
  // buffer is "d.ddddddddddddddddde±x".
  std::string digits;
  digits.reserve(kSignificantDigits + 1);
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  int exponent = std::atoi(p + 1);  // place value of digits[0] is 10^exponent

  // Keep the digits down to the place 10^-precision.
  const long keep = static_cast<long>(exponent) + precision + 1;
  // keep is the number of leading digits that survive. For 3.14159 with four decimals it is 5:
  // 31415 stays, the cut 9 rounds up, and the result is 3.1416. When keep is 0 the first digit
  // alone decides, so 0.06 with one decimal becomes 0.1; below 0 the value is too small to round
  // up.
  if (keep < static_cast<long>(digits.size())) {
    const bool roundUp = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep < 0 ? 0 : keep));
    if (roundUp) {
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i > 0) {
        ++digits[i - 1];
      } else {
        // All kept digits were nines, or none were kept, so a new leading 1 moves the number up
        // one place: 9.96 with one decimal goes from 99 to 100 with exponent 1, which reads 10.0.
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  // Places outside the kept digits read as '0', which supplies both the zeros after the decimal
  // separator in 0.001 and those at the end of a short number.
  const auto digitAt = [&](long place) {  // digit of place value 10^place
    const long index = exponent - place;
    return index >= 0 && index < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
  };

  std::string integerPart;
  for (long place = exponent; place >= 0; --place) integerPart.push_back(digitAt(place));
  if (integerPart.empty()) integerPart.push_back('0');
  std::string fraction;
  for (long place = -1; place >= -precision; --place) fraction.push_back(digitAt(place));

  // The minus is decided after rounding, so -0.001 with two decimals is 0.00 and not -0.00.
  const bool isZero =
      integerPart.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  std::string body = negative && !isZero ? "-" : "";
  if (grouped) {
    for (size_t i = 0; i < integerPart.size(); ++i) {
      // A separator goes wherever a multiple of three digits remains, except at the front: 1234567
      // gets one before the 2 and one before the 5.
      if (i > 0 && (integerPart.size() - i) % 3 == 0) AppendUtf8(body, settings.ThousandSeparator);
      body.push_back(integerPart[i]);
    }
  } else {
    body += integerPart;
  }
  if (precision > 0) {
    AppendUtf8(body, settings.DecimalSeparator);
    body += fraction;
  }
  return body;
}

}  // namespace

// The size of c decides between one and four bytes. The first byte's high bits tell the length,
// and each later byte carries six bits: U+00A0 becomes C2 A0.
void AppendUtf8(std::string& out, char32_t c) {
  // What is no Unicode scalar value (a surrogate, or past U+10FFFF) is
  // written as the replacement character.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

FormatSettings SeparatorsFrom(std::u32string_view decimal, std::u32string_view thousands) {
  FormatSettings settings;
  if (decimal.size() == 1) settings.DecimalSeparator = decimal[0];
  if (thousands.size() == 1) settings.ThousandSeparator = thousands[0];
  // Compared only after both are set, since a default can clash too: a decimal "," with no usable
  // thousands text would leave "," for both, so thousands become ".".
  if (settings.ThousandSeparator == settings.DecimalSeparator)
    settings.ThousandSeparator = settings.DecimalSeparator == U',' ? U'.' : U',';
  return settings;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings& settings) {
  std::string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  size_t pos = 0;
  while (pos < format.size()) {
    const size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    pos = percent + 1;
    if (pos < format.size() && format[pos] == '%') {
      out.push_back('%');
      ++pos;
      continue;
    }
    Directive d;
    d.Width = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      d.Precision = ReadNumber(format, pos);
    }
    // If the text ends inside a directive, Letter stays 0 and the letter check below rejects it.
    if (pos < format.size()) d.Letter = format[pos++];
    d.Text = format.substr(percent, pos - percent);

    const char letter = static_cast<char>(d.Letter | 0x20);  // letters in either case
    if (letter != 'd' && letter != 'f' && letter != 'n') ThrowInvalid(d.Text);
    // Running out of arguments is an error, while arguments left over at the end are ignored.
    if (next == args.end()) ThrowNoArgument(d.Text);
    const FormatArg& arg = *next++;
    // 'd' takes only integers and 'f' and 'n' only reals, with no conversion between them; callers
    // cast a count to a real to have it grouped.
    if ((letter == 'd') != arg.IsInteger()) ThrowInvalid(d.Text);
    const std::string body = letter == 'd' ? FormatInteger(arg.Integer(), d.Precision)
                                           : FormatFixed(arg.Real(), d.Precision, letter == 'n', settings);
    PadLeft(out, body, d.Width);
  }
  return out;
}

}  // namespace buffon
