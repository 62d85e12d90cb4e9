// How a spin edit reads its text: a signed 32-bit decimal integer with an
// optional sign, and nothing else. Kept free of Qt so that it can be fuzzed
// on its own.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace buffon {

inline std::optional<int32_t> ParseSpinText(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > int64_t{1} << 31) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace buffon
