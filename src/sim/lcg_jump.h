// Jumping the program's generator ahead: k steps of state := a x state + c
// (mod 2^32) are one affine map state := A_k x state + C_k, so a needle's
// draws can be computed from any earlier state without the ones between.
#pragma once

#include <cstdint>

#include "sim/random.h"

namespace buffon {

struct LcgJump {
  uint32_t A = 1, C = 0;  // the identity: no steps

  uint32_t Apply(uint32_t state) const { return A * state + C; }
  // This jump, then other.
  LcgJump Then(const LcgJump& other) const { return {other.A * A, other.A * C + other.C}; }
};

// The map of `steps` steps of the program's generator, by repeated squaring.
constexpr LcgJump JumpOf(uint64_t steps) {
  LcgJump result;
  LcgJump power{Random::kMultiplier, Random::kIncrement};
  for (; steps > 0; steps >>= 1) {
    if (steps & 1) result = {power.A * result.A, power.A * result.C + power.C};
    power = {power.A * power.A, power.A * power.C + power.C};
  }
  return result;
}

}  // namespace buffon
