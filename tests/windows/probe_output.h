// What the Windows probes print: UTF-8 on the output they were started
// with, which the probe keeps before it gives the program under test a
// console or handles of its own.
#pragma once

#include <windows.h>

#include <string>

namespace probe {

inline HANDLE& Output() {
  static HANDLE output = INVALID_HANDLE_VALUE;
  return output;
}

inline void Say(const std::wstring& text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(Output(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace probe
