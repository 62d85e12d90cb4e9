#include "sim/clock.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace buffon {

namespace {
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
}  // namespace

double DateTimeFromEpochMs(int64_t epochMs, int64_t offsetSeconds) {
  const int64_t localMs = epochMs + offsetSeconds * 1000;
  return kUnixEpochDays + static_cast<double>(localMs) / (kSecondsPerDay * 1000.0);
}

#ifdef __EMSCRIPTEN__
// The C library of WebAssembly takes the local zone from JavaScript's Date
// and does not read TZ. A TZ of a fixed zone ("UTC0", "IST-5:30", "EST+5":
// a name, then hours west of UTC with optional minutes) is honoured here as
// a desktop's C library honours it; any other TZ, or none, leaves the zone
// to the browser or node.
std::optional<int64_t> FixedZoneOffsetSeconds() {
  const char* tz = std::getenv("TZ");
  if (!tz) return std::nullopt;
  const char* p = tz;
  while (std::isalpha(static_cast<unsigned char>(*p))) ++p;
  if (p - tz < 3) return std::nullopt;
  int sign = 1;
  if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
  int64_t hours = 0, minutes = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) hours = hours * 10 + (*p++ - '0');
  if (*p == ':') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) minutes = minutes * 10 + (*p++ - '0');
  }
  if (*p != '\0' || hours > 24 || minutes > 59) return std::nullopt;  // summer time rules: not a fixed zone
  return -sign * (hours * 3600 + minutes * 60);
}
#endif

double NowDateTime() {
  using namespace std::chrono;
  const int64_t epochMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
  std::tm local{};
#ifdef _WIN32
  // Windows' C runtime has no tm_gmtoff: the local broken-down time read back
  // as if it were UTC is ahead of the moment by the local offset.
  localtime_s(&local, &seconds);
  const int64_t offsetSeconds = static_cast<int64_t>(_mkgmtime(&local)) - seconds;
#elif defined(__EMSCRIPTEN__)
  localtime_r(&seconds, &local);
  const int64_t offsetSeconds = FixedZoneOffsetSeconds().value_or(local.tm_gmtoff);
#else
  localtime_r(&seconds, &local);
  const int64_t offsetSeconds = local.tm_gmtoff;
#endif
  return DateTimeFromEpochMs(epochMs, offsetSeconds);
}

}  // namespace buffon
