// The program's one pseudo-random generator: a 32-bit linear congruential
// generator, and the seed taken from the time of day.
#pragma once

#include <cstdint>

namespace buffon {

class Random {
 public:
  static constexpr uint32_t kMultiplier = 134775813u;
  static constexpr uint32_t kIncrement = 1u;

  uint32_t State = 0;  // 0 until seeded

  // Advances the state, then gives State / 2^32, in [0, 1).
  double NextReal() {
    Advance();
    return State * (1.0 / 4294967296.0);
  }

  // Advances the state, then gives the upper 32 bits of State * n, in [0, n).
  uint32_t NextInt(uint32_t n) {
    Advance();
    return static_cast<uint32_t>((static_cast<uint64_t>(State) * n) >> 32);
  }

  void Advance() { State = State * kMultiplier + kIncrement; }
};

// Milliseconds since midnight of the current UTC time of day, below 86,400,000.
uint32_t TimeOfDaySeed();

}  // namespace buffon

namespace buffon {

// The generator that the whole program draws from.
Random& ProgramRandom();

}  // namespace buffon
