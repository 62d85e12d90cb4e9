/*
 * Turns the system clock into a seed and keeps the single shared generator, built unseeded on
 * first use.
 */
#include "sim/random.h"

#include <chrono>

namespace buffon {

uint32_t TimeOfDaySeed() {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  constexpr int64_t msPerDay = 86'400'000;
  // A clock before 1970 gives a negative remainder: -1 becomes 86,399,999 here.
  return static_cast<uint32_t>(((sinceEpoch % msPerDay) + msPerDay) % msPerDay);
}

}  // namespace buffon

namespace buffon {

Random& ProgramRandom() {
  static Random random;
  return random;
}

}  // namespace buffon
