// Any format text with any arguments: Format gives a text or fails with
// FormatError, and never reads or writes out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "report/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const buffon::FormatSettings settings{input.ConsumeIntegral<char>(), input.ConsumeIntegral<char>()};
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
  } catch (const buffon::FormatError&) {
  }
  return 0;
}
