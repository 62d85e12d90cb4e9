// Any format text with any arguments and separators: Format gives a text or
// fails with FormatError, never reads or writes out of bounds, and writes
// valid UTF-8 wherever the format text is.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "report/format.h"

namespace {
// Whether text is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      c = c << 6 | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const buffon::FormatSettings settings{input.ConsumeIntegral<uint32_t>(), input.ConsumeIntegral<uint32_t>()};
  std::vector<buffon::FormatArg> args;
  const int count = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < count; ++i) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        args.emplace_back(input.ConsumeIntegral<int32_t>());
        break;
      case 1:
        args.emplace_back(input.ConsumeIntegral<int64_t>());
        break;
      case 2:
        args.emplace_back(input.ConsumeFloatingPoint<double>());
        break;
      default:
        args.emplace_back(static_cast<long double>(input.ConsumeFloatingPoint<double>()) *
                          input.ConsumeFloatingPointInRange<long double>(-1e10L, 1e10L));
        break;
    }
  }
  const std::string format = input.ConsumeRemainingBytesAsString();
  // Widths above this would only measure the allocator.
  {
    for (size_t i = 0, run = 0; i < format.size(); ++i) {
      run = format[i] >= '0' && format[i] <= '9' ? run + 1 : 0;
      if (run > 4) return 0;
    }
  }
  try {
    std::string text;
    switch (args.size()) {
      case 0:
        text = buffon::Format(format, {}, settings);
        break;
      case 1:
        text = buffon::Format(format, {args[0]}, settings);
        break;
      case 2:
        text = buffon::Format(format, {args[0], args[1]}, settings);
        break;
      case 3:
        text = buffon::Format(format, {args[0], args[1], args[2]}, settings);
        break;
      default:
        text = buffon::Format(format, {args[0], args[1], args[2], args[3]}, settings);
        break;
    }
    // Text without directives comes back as it was.
    if (format.find('%') == std::string::npos && text != format) __builtin_trap();
    if (IsUtf8(format) && !IsUtf8(text)) __builtin_trap();
  } catch (const buffon::FormatError&) {
  }
  return 0;
}
