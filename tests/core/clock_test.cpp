#include "sim/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace buffon {
namespace {

TEST(ClockTest, DateTimeCountsDaysSince1899December30) {
  EXPECT_DOUBLE_EQ(DateTimeFromEpochMs(0, 0), 25569.0);                          // 1970-01-01 00:00
  EXPECT_DOUBLE_EQ(DateTimeFromEpochMs(0, 3600), 25569.0 + 1.0 / 24);            // an hour east of UTC
  EXPECT_DOUBLE_EQ(DateTimeFromEpochMs(86'400'000, -7200), 25570.0 - 2.0 / 24);  // two hours west
  EXPECT_NEAR(SecondsBetween(DateTimeFromEpochMs(1000, 0), DateTimeFromEpochMs(3345, 0)), 2.345, 1e-6);
}

TEST(ClockTest, NowIsTodayToTheSecond) {
  using namespace std::chrono;
  const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const double now = NowDateTime();
  // Whatever the local zone, it is within 14 hours of UTC.
  EXPECT_NEAR(now, DateTimeFromEpochMs(ms, 0), 14.0 / 24);
  const double later = NowDateTime();
  EXPECT_GE(SecondsBetween(now, later), 0.0);
  EXPECT_LT(SecondsBetween(now, later), 1.0);
}

// Sets the process's time zone from a TZ text for the life of the object, the
// way both C runtimes read it, and puts the old one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(tz);
  }
  ~ScopedTimeZone() { old_ ? Set(*old_) : Unset(); }

 private:
#ifdef _WIN32
  static void Set(const std::string& tz) { Apply("TZ=" + tz); }
  static void Unset() { Apply("TZ="); }
  static void Apply(const std::string& setting) {
    _putenv(setting.c_str());
    _tzset();
  }
#else
  static void Set(const std::string& tz) {
    setenv("TZ", tz.c_str(), 1);
    tzset();
  }
  static void Unset() {
    unsetenv("TZ");
    tzset();
  }
#endif
  std::optional<std::string> old_;
};

TEST(ClockTest, NowIsInTheLocalZone) {
  using namespace std::chrono;
  // Zones without summer time, one of them off the hour; TZ counts hours
  // west of UTC, and Windows reads only three-letter zone names.
  const struct {
    const char* tz;
    double hoursEast;
  } zones[] = {{"UTC0", 0}, {"IST-5:30", 5.5}, {"EST+5", -5}, {"NZT-12", 12}};
  for (const auto& zone : zones) {
    const ScopedTimeZone scoped(zone.tz);
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const double offsetDays = NowDateTime() - DateTimeFromEpochMs(ms, 0);
    EXPECT_NEAR(offsetDays * 24, zone.hoursEast, 1.0 / 3600) << zone.tz;
  }
}

}  // namespace
}  // namespace buffon
