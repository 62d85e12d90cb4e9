#include "sim/random.h"

#include <gtest/gtest.h>

#include <chrono>

namespace buffon {
namespace {

// Expected states worked out from state := state * 134775813 + 1 (mod 2^32):
// 1 -> 134775814 -> 3698175007 -> 870078620.
TEST(RandomTest, RealDrawsFollowTheRecurrence) {
  Random random;
  random.State = 1;
  const uint32_t states[] = {134775814u, 3698175007u, 870078620u};
  for (uint32_t expected : states) {
    const double u = random.NextReal();
    EXPECT_EQ(random.State, expected);
    EXPECT_EQ(u, expected / 4294967296.0);
  }
}

TEST(RandomTest, UnseededStateIsZeroAndFirstDrawGivesOne) {
  Random random;
  EXPECT_EQ(random.State, 0u);
  random.NextReal();
  EXPECT_EQ(random.State, 1u);
}

TEST(RandomTest, StateWrapsModulo2To32) {
  Random random;
  random.State = 0xFFFFFFFFu;
  random.Advance();
  // (2^32 - 1) * 134775813 + 1 = -134775813 + 1 (mod 2^32) = 4160191484
  EXPECT_EQ(random.State, 4160191484u);
}

TEST(RandomTest, IntegerDrawIsUpperHalfOfProduct) {
  Random random;
  random.State = 0;
  EXPECT_EQ(random.NextInt(1), 0u);  // state 1
  // state 134775814; floor(134775814 * (2^32 - 1) / 2^32) = 134775813
  EXPECT_EQ(random.NextInt(0xFFFFFFFFu), 134775813u);
  // state 3698175007 lies in the upper half of the range
  EXPECT_EQ(random.NextInt(2), 1u);
  // state 870078620 lies in the lower half
  EXPECT_EQ(random.NextInt(2), 0u);
}

TEST(RandomTest, BothKindsOfDrawAdvanceTheSameState) {
  Random a, b;
  a.State = b.State = 12345;
  a.NextReal();
  a.NextInt(361);
  b.Advance();
  b.Advance();
  EXPECT_EQ(a.State, b.State);
}

TEST(RandomTest, LargestRealDrawStaysBelowOne) {
  Random random;
  // 0xD94FA8CD is the inverse of the multiplier mod 2^32, so this state is
  // followed by 2^32 - 1, the largest state there is.
  random.State = static_cast<uint32_t>((0xFFFFFFFFull - 1ull) * 0xD94FA8CDull);
  const double u = random.NextReal();
  EXPECT_EQ(random.State, 0xFFFFFFFFu);
  EXPECT_LT(u, 1.0);
}

TEST(RandomTest, SeedIsMillisecondsSinceUtcMidnight) {
  using namespace std::chrono;
  const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86'400'000;
  const uint32_t seed = TimeOfDaySeed();
  EXPECT_LT(seed, 86'400'000u);
  const int64_t diff = (static_cast<int64_t>(seed) - before + 86'400'000) % 86'400'000;
  EXPECT_LT(diff, 5000);
}

}  // namespace
}  // namespace buffon
