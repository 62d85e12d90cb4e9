#include "sim/clock.h"

#include <chrono>
#include <ctime>

namespace buffon {

namespace {
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
}  // namespace

double DateTimeFromEpochMs(int64_t epochMs, int64_t offsetSeconds) {
  const int64_t localMs = epochMs + offsetSeconds * 1000;
  return kUnixEpochDays + static_cast<double>(localMs) / (kSecondsPerDay * 1000.0);
}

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
#else
  localtime_r(&seconds, &local);
  const int64_t offsetSeconds = local.tm_gmtoff;
#endif
  return DateTimeFromEpochMs(epochMs, offsetSeconds);
}

}  // namespace buffon
