// Starts a program as a shortcut or the Run box would, with no console and
// no output to write to, waits for the box it shows, and prints in UTF-8 on
// its own output the box's title and text, then presses its OK and prints
// the program's exit status. Fails when no box comes within 60 s.
// Usage: box_probe PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <string>

#include "probe_output.h"

namespace {

using probe::Say;

int Fail(const std::wstring& what) {
  Say(L"box_probe: " + what + L"\n");
  return 1;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct Search {
  DWORD process;
  HWND box;
};

// A dialog window (class #32770, as every message box is) of the process.
BOOL CALLBACK FindBox(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
  search->box = window;
  return FALSE;
}

// The box's text: the text of its static controls (the icon's has none).
BOOL CALLBACK CollectText(HWND child, LPARAM param) {
  auto* text = reinterpret_cast<std::wstring*>(param);
  if (ClassOf(child) == L"Static" && GetWindowTextLengthW(child) > 0) *text += WindowText(child) + L"\n";
  return TRUE;
}

std::wstring CommandAfterProbe() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
    if (*line == L'"') quoted = !quoted;
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain(int argc, wchar_t**) {
  probe::Output() = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc < 2) return Fail(L"usage: box_probe PROGRAM [ARGUMENTS...]");
  // No console to reach from the program started.
  FreeConsole();
  std::wstring command = CommandAfterProbe();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // and all three none
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process))
    return Fail(L"cannot start " + command);
  Search search{process.dwProcessId, nullptr};
  for (int i = 0; i < 600 && !search.box; ++i) {
    if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  }
  if (!search.box) {
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    TerminateProcess(process.hProcess, 99);
    return Fail(L"no box shown; the program's status " + std::to_wstring(status) +
                L" (a box needs Wine's desktop started on a display, as scripts/windows.sh starts it)");
  }
  // Given a moment to fill in its controls.
  Sleep(500);
  std::wstring text;
  EnumChildWindows(search.box, CollectText, reinterpret_cast<LPARAM>(&text));
  Say(L"title " + WindowText(search.box) + L"\n" + text);
  PostMessageW(search.box, WM_COMMAND, IDOK, 0);
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return Fail(L"the program did not end when its box was closed");
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  Say(L"status " + std::to_wstring(status) + L"\n");
  return 0;
}
