// The text of the error box: the error's message with a full stop appended
// when its last character sorts after the full stop.
#pragma once

#include <string>
#include <string_view>

namespace buffon {

inline std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

}  // namespace buffon
