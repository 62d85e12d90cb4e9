#include "sim/clock.h"

#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
}  // namespace buffon
