// Runs a program in a console of its own, as a command prompt does, and
// prints, in UTF-8 on its own output, the program's exit status and then
// what the console shows, read back cell by cell from its screen buffer.
// The console's code page is 437, the one of an English Windows console, in
// which UTF-8 bytes written as they are show as other letters: a letter
// outside ASCII reads back as itself only when it was written as UTF-16.
// Usage: console_probe PROGRAM [ARGUMENTS...]
//        console_probe --bytes TEXT   writes TEXT's UTF-8 bytes into the
//                                     console itself, the way that shows wrong
#include <windows.h>

#include <cstdio>
#include <string>

#include "probe_output.h"

namespace {

using probe::Say;

int Fail(const std::wstring& what) {
  Say(L"console_probe: " + what + L" (error " + std::to_wstring(GetLastError()) + L")\n");
  return 1;
}

// Everything from the console's first line to the cursor's, each line
// without the blanks that fill it to the buffer's width.
std::wstring ConsoleText(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return L"";
  std::wstring text;
  std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, row.data(), info.dwSize.X, COORD{0, y}, &read)) break;
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    text += line + L"\n";
  }
  return text;
}

// The command line after the probe's own name, as Windows passed it.
std::wstring CommandAfterProbe() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
    if (*line == L'"') quoted = !quoted;
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  probe::Output() = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc < 2) return Fail(L"usage: console_probe PROGRAM [ARGUMENTS...] | --bytes TEXT");
  FreeConsole();
  if (!AllocConsole()) return Fail(L"no console made");
  SetConsoleOutputCP(437);
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return Fail(L"no console output");
  // Tall enough for the whole of a printed drop: nothing scrolls away.
  if (!SetConsoleScreenBufferSize(console, COORD{200, 3000})) return Fail(L"the console cannot be made taller");
  DWORD status = 0;
  if (std::wstring(argv[1]) == L"--bytes" && argc == 3) {
    const std::wstring text = argv[2];
    std::string bytes(static_cast<size_t>(4 * text.size() + 1), '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, nullptr);
    DWORD written = 0;
    WriteFile(console, bytes.data(), static_cast<DWORD>(size - 1), &written, nullptr);
  } else {
    std::wstring command = CommandAfterProbe();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      return Fail(L"cannot start " + command);
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 99);
      return Fail(L"the program did not end in two minutes");
    }
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  Say(L"status " + std::to_wstring(status) + L"\n" + ConsoleText(console));
  return 0;
}
