// Any pasted text: the spin edit reads it as a number exactly when it is a
// signed 32-bit decimal integer, and then as that number.
#include <string>

#include "ui/spin_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // Mostly ASCII digits and signs make the interesting cases.
  for (char16_t& c : text)
    if (c & 0x8000) c = static_cast<char16_t>(u"+-0123456789"[c % 12]);
  const auto value = buffon::ParseSpinText(text);

  size_t digits = 0;
  bool shape = !text.empty();
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      ++digits;
    } else if (!(i == 0 && (c == u'+' || c == u'-'))) {
      shape = false;
    }
  }
  shape = shape && digits > 0;
  if (value && !shape) __builtin_trap();  // only a sign and digits read as a number
  if (!shape) return 0;
  // The number is the text's value when that fits 32 bits, and none when it does not.
  long double exact = 0;
  for (const char16_t c : text)
    if (c >= u'0' && c <= u'9') exact = exact * 10 + (c - u'0');
  if (text[0] == u'-') exact = -exact;
  const bool fits = exact >= -2147483648.0L && exact <= 2147483647.0L;
  if (fits != value.has_value()) __builtin_trap();
  if (value && static_cast<long double>(*value) != exact) __builtin_trap();
  return 0;
}
