// What the program checks of the screen before Qt starts: whether there is a
// display (on an X11 or Wayland desktop Qt connects to the one DISPLAY or
// WAYLAND_DISPLAY names, and without either it would abort).
#pragma once

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace buffon {

// The one line the program prints when it has no display.
inline constexpr const char* kNoDisplayText =
    "buffon needs a graphical desktop, and found no display: set DISPLAY or WAYLAND_DISPLAY, "
    "or start it on a virtual screen with xvfb-run buffon";

// Whether every platform in a list such as "wayland;xcb" (each perhaps with
// ":options") is one that connects to a display server; an empty list is
// Qt's default, which does. Qt reads the names in any case.
inline bool NeedsDisplayServer(std::string_view platforms) {
  while (true) {
    const size_t end = platforms.find(';');
    const std::string_view entry = platforms.substr(0, end);
    std::string name(entry.substr(0, entry.find(':')));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty() && name != "xcb" && !name.starts_with("wayland")) return false;
    if (end == std::string_view::npos) return true;
    platforms.remove_prefix(end + 1);
  }
}

// True when the platform Qt would use (-platform NAME on the command line,
// else QT_QPA_PLATFORM) needs a display and the environment names none.
inline bool MissingDisplay(int argc, char** argv) {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return false;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) platform = argv[i + 1];
  return NeedsDisplayServer(platform ? platform : "");
#else
  (void)argc;
  (void)argv;
  return false;
#endif
}

}  // namespace buffon
