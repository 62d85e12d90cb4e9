// The wall clock as the run time is measured: local date-time in days since
// 30 December 1899, the fraction being the time of day, to the millisecond.
#pragma once

#include <cstdint>

namespace buffon {

inline constexpr double kSecondsPerDay = 86400.0;

// Local date-time now.
double NowDateTime();

// The date-time of a moment given as milliseconds since 1970-01-01 UTC, at a
// local offset from UTC of offsetSeconds (east positive).
double DateTimeFromEpochMs(int64_t epochMs, int64_t offsetSeconds);

// Seconds between two date-time readings.
inline double SecondsBetween(double start, double now) { return (now - start) * kSecondsPerDay; }

}  // namespace buffon
