#include "sim/counting_kernels.h"

#include <cmath>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BUFFON_X86 1
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "sim/lcg_jump.h"
#include "sim/plotted_drop.h"

namespace buffon::kernels {

namespace {

constexpr uint64_t kStates = uint64_t{1} << 32;
constexpr double kToUnit = 1.0 / 4294967296.0;
constexpr uint32_t kA = Random::kMultiplier;
// Independent needles in flight at once: each lane jumps 2 x kLanes draws ahead.
constexpr int kLanes = 8;

// The least s in [0, 2^32] for which holds(s) is true, holds being false up to
// some state and true from there on; 2^32 when it holds for no state.
template <class Predicate>
uint64_t FirstHolding(Predicate holds) {
  uint64_t lo = 0, hi = kStates;  // holds(hi) is taken as true
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (holds(static_cast<uint32_t>(mid))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Lane k of the first block starts at the first draw of needle k.
void LaneStates(uint32_t state, uint32_t* lanes, int count = kLanes) {
  for (int k = 0; k < count; ++k) lanes[k] = JumpOf(2 * static_cast<uint64_t>(k) + 1).Apply(state);
}

// One needle of each drop, from the state s1 of its first draw, the state s2
// of its second, and g = s2 x W / 2^32. The tables are read through plain
// pointers, and the cells are written through a pointer that nothing else
// aliases, so that the lanes stay in registers.
//
// Needle k of a block goes into cell table k % kCellTables: a needle's
// increment then seldom waits for the one before it in the same cell, which
// with one table bounds the loop (most needles of a column fall into the
// same cell, one after another).
struct FastNeedle {
  const uint64_t* threshold;
  uint32_t* __restrict cells;
  uint32_t tableSize;

  void Count(uint32_t s1, uint32_t, uint32_t col, int table) const {
    cells[table * tableSize + 2 * col + (s1 < threshold[col])] += 1;
  }
};

template <bool kFarSide>
struct PlottedNeedle {
  const uint64_t* columnStart;
  const uint64_t* crossBelow;
  const uint64_t* farFrom;
  uint32_t* __restrict cells;
  uint32_t tableSize;

  void Count(uint32_t s1, uint32_t s2, uint32_t g, int table) const {
    const uint32_t col = g + (s2 >= columnStart[g + 1]) - (s2 < columnStart[g]);
    const uint32_t crosses = s1 < crossBelow[col];
    // Needles no longer than the spacing never reach the far line.
    const uint32_t far = kFarSide ? crosses & (s1 >= farFrom[col]) : 0;
    cells[table * tableSize + 3 * col + crosses + far] += 1;
  }
};

template <class Needle>
inline void CountOne(const Needle& needle, uint32_t s1, uint32_t width, int table) {
  const uint32_t s2 = s1 * kA + 1;
  needle.Count(s1, s2, static_cast<uint32_t>((static_cast<uint64_t>(s2) * width) >> 32), table);
}

// Needles first .. needles - 1 one by one.
template <class Needle>
void CountRest(uint32_t state, int64_t first, int64_t needles, uint32_t width, const Needle& needle) {
  uint32_t s = JumpOf(2 * static_cast<uint64_t>(first) + 1).Apply(state);
  for (int64_t i = first; i < needles; ++i, s = s * kA * kA + (kA + 1)) CountOne(needle, s, width, 0);
}

// kLanes interleaved streams of needles in plain code, then the rest one by one.
template <class Needle>
void CountPortable(uint32_t state, int64_t needles, uint32_t width, const Needle needle) {
  uint32_t lanes[kLanes];
  LaneStates(state, lanes);
  const LcgJump block = JumpOf(2 * kLanes);
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
#pragma GCC unroll 8
    for (int k = 0; k < kLanes; ++k) {
      CountOne(needle, lanes[k], width, k % kCellTables);
      lanes[k] = block.Apply(lanes[k]);
    }
  }
  CountRest(state, i, needles, width, needle);
}

#ifdef BUFFON_X86
// Eight needles at a time: both draws' states and g in vector registers, the
// table tests and increments one by one.
template <class Needle>
__attribute__((target("avx2"))) void CountAvx2(uint32_t state, int64_t needles, uint32_t width, const Needle needle) {
  alignas(32) uint32_t firsts[kLanes];
  alignas(32) uint32_t seconds[kLanes];
  alignas(32) uint32_t guesses[kLanes];
  LaneStates(state, firsts);
  const LcgJump block = JumpOf(2 * kLanes);
  __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(firsts));
  const __m256i blockA = _mm256_set1_epi32(static_cast<int>(block.A));
  const __m256i blockC = _mm256_set1_epi32(static_cast<int>(block.C));
  const __m256i a = _mm256_set1_epi32(static_cast<int>(kA));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i w = _mm256_set1_epi32(static_cast<int>(width));
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
    const __m256i s2 = _mm256_add_epi32(_mm256_mullo_epi32(s1, a), one);
    // The upper halves of the 64-bit products s2 x W, even lanes and odd lanes.
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(s2, w), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s2, 32), w);
    _mm256_store_si256(reinterpret_cast<__m256i*>(guesses), _mm256_blend_epi32(even, odd, 0b10101010));
    _mm256_store_si256(reinterpret_cast<__m256i*>(seconds), s2);
    _mm256_store_si256(reinterpret_cast<__m256i*>(firsts), s1);
#pragma GCC unroll 8
    for (int k = 0; k < kLanes; ++k) needle.Count(firsts[k], seconds[k], guesses[k], k % kCellTables);
    s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, blockA), blockC);
  }
  CountRest(state, i, needles, width, needle);
}

// The fast drop's own loop takes 16 needles a round, in two vectors of
// lanes, and gives each needle one 64-bit word, s1 x 2^32 + 2 x g: its
// state and its first cell's index, which is also its threshold's offset in
// 4-byte steps. The scalar code left a needle is then one load of its word,
// the threshold test added to the index, and the increment. Each round's
// words are worked out a round ahead, so that the processor runs the
// vectors' multiplies while the round before is being counted. Every scalar
// instruction counts: the loop is bound by how many the processor takes in
// a cycle.
constexpr int kFastLanes = 2 * kLanes;

// A word is below its column's 64-bit threshold T x 2^32 exactly when s1 < T
// (the index fills the low half). T = 2^32 would wrap to 0, so a column
// that every needle crosses gets the largest word instead, which no needle's
// word reaches: its low half, an even index, is never all ones.
std::vector<uint64_t> WordThresholds(const FastNeedle& needle, uint32_t width) {
  std::vector<uint64_t> thresholds(width);
  for (uint32_t col = 0; col < width; ++col)
    thresholds[col] = needle.threshold[col] >= kStates ? UINT64_MAX : needle.threshold[col] << 32;
  return thresholds;
}

struct FastSteps {
  __m256i a, one, w, blockA, blockC;

  // The words of the 8 needles whose first states are s1.
  __attribute__((target("avx2"), always_inline)) void StoreWords(__m256i s1, uint64_t* words) const {
    const __m256i s2 = _mm256_add_epi32(_mm256_mullo_epi32(s1, a), one);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(s2, w), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s2, 32), w);
    const __m256i g = _mm256_blend_epi32(even, odd, 0b10101010);
    const __m256i doubled = _mm256_add_epi32(g, g);
    _mm256_store_si256(reinterpret_cast<__m256i*>(words), _mm256_unpacklo_epi32(doubled, s1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(words + 4), _mm256_unpackhi_epi32(doubled, s1));
  }

  // One round's words, and both vectors stepped on to the next round.
  __attribute__((target("avx2"), always_inline)) void StoreRound(__m256i& low, __m256i& high, uint64_t* words) const {
    StoreWords(low, words);
    StoreWords(high, words + kLanes);
    low = _mm256_add_epi32(_mm256_mullo_epi32(low, blockA), blockC);
    high = _mm256_add_epi32(_mm256_mullo_epi32(high, blockA), blockC);
  }
};

// Word k of a round goes into cell table k % kCellTables.
inline void CountWords(const FastNeedle& needle, const char* thresholds, const uint64_t* words) {
#pragma GCC unroll 16
  for (int k = 0; k < kFastLanes; ++k) {
    const uint64_t word = words[k];
    const auto cell = static_cast<uint32_t>(word);
    uint64_t t;
    __builtin_memcpy(&t, thresholds + 4 * static_cast<uint64_t>(cell), sizeof t);
    needle.cells[(k % kCellTables) * needle.tableSize + cell + (word < t)] += 1;
  }
}

__attribute__((target("avx2"))) void CountAvx2(uint32_t state, int64_t needles, uint32_t width,
                                               const FastNeedle needle) {
  int64_t i = 0;
  if (needles >= kFastLanes) {
    const std::vector<uint64_t> wordThresholds = WordThresholds(needle, width);
    const auto* thresholds = reinterpret_cast<const char*>(wordThresholds.data());
    alignas(32) uint32_t firsts[kFastLanes];
    alignas(32) uint64_t words[2][kFastLanes];
    LaneStates(state, firsts, kFastLanes);
    const LcgJump block = JumpOf(2 * kFastLanes);
    const FastSteps steps{_mm256_set1_epi32(static_cast<int>(kA)), _mm256_set1_epi32(1),
                          _mm256_set1_epi32(static_cast<int>(width)), _mm256_set1_epi32(static_cast<int>(block.A)),
                          _mm256_set1_epi32(static_cast<int>(block.C))};
    __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(firsts));
    __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(firsts + kLanes));
    steps.StoreRound(low, high, words[0]);
    for (; i + 2 * kFastLanes <= needles; i += 2 * kFastLanes) {
      steps.StoreRound(low, high, words[1]);
      // Read back from memory, a load each, rather than taken out of the
      // registers, two instructions each.
      asm("" : "+m"(words));
      CountWords(needle, thresholds, words[0]);
      steps.StoreRound(low, high, words[0]);
      asm("" : "+m"(words));
      CountWords(needle, thresholds, words[1]);
    }
    if (i + kFastLanes <= needles) {
      asm("" : "+m"(words));
      CountWords(needle, thresholds, words[0]);
      i += kFastLanes;
    }
  }
  CountRest(state, i, needles, width, needle);
}
#endif

#ifdef __wasm_simd128__
// Eight needles at a time in WebAssembly's 128-bit vectors: the generator's
// steps in two vectors of four lanes, each lane taken out of its register
// (a round trip through memory costs more there) and g, the table tests and
// the increments one by one.
template <class Needle>
void CountSimd128(uint32_t state, int64_t needles, uint32_t width, const Needle needle) {
  alignas(16) uint32_t firsts[kLanes];
  LaneStates(state, firsts);
  const LcgJump block = JumpOf(2 * kLanes);
  v128_t low = wasm_v128_load(firsts), high = wasm_v128_load(firsts + 4);
  const v128_t blockA = wasm_i32x4_splat(static_cast<int32_t>(block.A));
  const v128_t blockC = wasm_i32x4_splat(static_cast<int32_t>(block.C));
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(low, 0)), width, 0);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(low, 1)), width, 1 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(low, 2)), width, 2 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(low, 3)), width, 3 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(high, 0)), width, 4 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(high, 1)), width, 5 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(high, 2)), width, 6 % kCellTables);
    CountOne(needle, static_cast<uint32_t>(wasm_i32x4_extract_lane(high, 3)), width, 7 % kCellTables);
    low = wasm_i32x4_add(wasm_i32x4_mul(low, blockA), blockC);
    high = wasm_i32x4_add(wasm_i32x4_mul(high, blockA), blockC);
  }
  CountRest(state, i, needles, width, needle);
}
#endif

#ifdef __wasm_simd128__
// 8 x g for the four needles whose first draws' states are s1, the upper
// halves of the 64-bit products s2 x W: the byte offset of their threshold
// and of their first cell in a table.
v128_t ColumnOffsets(v128_t s1, v128_t a, v128_t one, v128_t w) {
  const v128_t s2 = wasm_i32x4_add(wasm_i32x4_mul(s1, a), one);
  const v128_t g =
      wasm_i32x4_shuffle(wasm_u64x2_extmul_low_u32x4(s2, w), wasm_u64x2_extmul_high_u32x4(s2, w), 1, 3, 5, 7);
  return wasm_i32x4_shl(g, 3);
}

// The fast drop's own SIMD loop, as the AVX2 one: the vectors give each
// needle the byte offset of its threshold and of its first cell, which are
// the same, so that the scalar code left a needle is two loads, the
// threshold test and the increment, with no index scaled in it.
void CountSimd128(uint32_t state, int64_t needles, uint32_t width, const FastNeedle needle) {
  alignas(16) uint32_t firsts[kLanes];
  alignas(16) uint32_t offsets[kLanes];
  LaneStates(state, firsts);
  const LcgJump block = JumpOf(2 * kLanes);
  v128_t low = wasm_v128_load(firsts), high = wasm_v128_load(firsts + 4);
  const v128_t blockA = wasm_i32x4_splat(static_cast<int32_t>(block.A));
  const v128_t blockC = wasm_i32x4_splat(static_cast<int32_t>(block.C));
  const v128_t a = wasm_i32x4_splat(static_cast<int32_t>(kA));
  const v128_t one = wasm_i32x4_splat(1);
  alignas(16) uint32_t widths[4] = {width, width, width, width};
  const auto* threshold = reinterpret_cast<const char*>(needle.threshold);
  char* tables[kCellTables];
  for (int t = 0; t < kCellTables; ++t) tables[t] = reinterpret_cast<char*>(needle.cells + t * needle.tableSize);
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
    const v128_t wNow = wasm_v128_load(widths);
    wasm_v128_store(offsets, ColumnOffsets(low, a, one, wNow));
    wasm_v128_store(offsets + 4, ColumnOffsets(high, a, one, wNow));
    wasm_v128_store(firsts, low);
    wasm_v128_store(firsts + 4, high);
    // W is read from memory each round and the lanes read back from it:
    // else the compiler widens W once before the loop, and the multiplies
    // lose the widening multiply the engines make one instruction of, and
    // it takes each lane out of its vector, which costs more than a load.
    asm volatile("" : : "r"(firsts), "r"(offsets), "r"(widths) : "memory");
#pragma clang loop unroll(full)
    for (int k = 0; k < kLanes; ++k) {
      const uint32_t offset = offsets[k];
      uint64_t t;
      __builtin_memcpy(&t, threshold + offset, sizeof t);
      *reinterpret_cast<uint32_t*>(tables[k % kCellTables] + offset + 4 * (firsts[k] < t)) += 1;
    }
    low = wasm_i32x4_add(wasm_i32x4_mul(low, blockA), blockC);
    high = wasm_i32x4_add(wasm_i32x4_mul(high, blockA), blockC);
  }
  CountRest(state, i, needles, width, needle);
}
#endif

template <class Needle>
void CountOn(Path path, uint32_t state, int64_t needles, uint32_t width, const Needle& needle) {
#ifdef BUFFON_X86
  if (path == Path::Avx2) return CountAvx2(state, needles, width, needle);
#endif
#ifdef __wasm_simd128__
  if (path == Path::Simd128) return CountSimd128(state, needles, width, needle);
#endif
  (void)path;  // the other paths are not built for this processor
  CountPortable(state, needles, width, needle);
}

}  // namespace

Path BestPath() {
#ifdef BUFFON_X86
  return __builtin_cpu_supports("avx2") ? Path::Avx2 : Path::Portable;
#elif defined(__wasm_simd128__)
  return Path::Simd128;
#else
  return Path::Portable;
#endif
}

FastTables MakeFastTables(const std::vector<double>& colSine) {
  FastTables t;
  t.Width = static_cast<uint32_t>(colSine.size());
  for (const double c : colSine) {
    uint64_t threshold = 0;
    if (c > 0) threshold = c >= 1 ? kStates : static_cast<uint64_t>(std::ceil(c * 4294967296.0));
    t.Threshold.push_back(threshold);
  }
  return t;
}

PlottedTables MakePlottedTables(const std::vector<double>& colSine, double hs, double hl, int32_t spacing) {
  PlottedTables t;
  const auto width = static_cast<int32_t>(colSine.size());
  t.Width = static_cast<uint32_t>(width);
  if (!(hl <= spacing) || width < 1) return t;

  const auto y = [hs](uint32_t s1) { return s1 * kToUnit * hs; };
  const auto column = [width](uint32_t s2) { return AngleColumn(s2 * kToUnit * kPi, width); };
  for (int32_t col = 0; col < width; ++col) {
    const double h = hl * colSine[col];
    const uint64_t crossBelow = FirstHolding([&](uint32_t s1) { return !(h > y(s1)); });
    const uint64_t farFrom = hl > hs ? FirstHolding([&](uint32_t s1) { return spacing - y(s1) < h; }) : kStates;
    // Where the needle crosses, the plain rules must give 1 or 2 crossings
    // as the thresholds say, at both ends of that stretch of states.
    for (const uint64_t s : {uint64_t{0}, crossBelow == 0 ? 0 : crossBelow - 1}) {
      if (s >= crossBelow) continue;
      const int32_t expected = 1 + (s >= farFrom);
      if (NeedleCrossings(y(static_cast<uint32_t>(s)), h, hs, hl, spacing) != expected) return t;
    }
    t.CrossBelow.push_back(crossBelow);
    t.FarFrom.push_back(farFrom);
  }
  t.FarSide = hl > hs;
  t.ColumnStart.push_back(0);
  for (int32_t k = 1; k < width; ++k)
    t.ColumnStart.push_back(FirstHolding([&](uint32_t s2) { return column(s2) >= k; }));
  t.ColumnStart.push_back(kStates);
  // The first state of g's stretch, ceil(k x 2^32 / W), must lie within one column of col's.
  const auto stretch = [width](int64_t k) { return (static_cast<uint64_t>(k) * kStates + width - 1) / width; };
  for (int32_t k = 0; k < width; ++k) {
    if (t.ColumnStart[k + 1] < stretch(k)) return t;
    if (k + 1 < width && t.ColumnStart[k] > stretch(k + 1)) return t;
  }
  t.Usable = true;
  return t;
}

void CountFast(const FastTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path) {
  CountOn(path, state, needles, tables.Width, FastNeedle{tables.Threshold.data(), cells, 2 * tables.Width});
}

void CountPlotted(const PlottedTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path) {
  const uint64_t *start = tables.ColumnStart.data(), *below = tables.CrossBelow.data(), *far = tables.FarFrom.data();
  if (tables.FarSide) {
    CountOn(path, state, needles, tables.Width, PlottedNeedle<true>{start, below, far, cells, 3 * tables.Width});
  } else {
    CountOn(path, state, needles, tables.Width, PlottedNeedle<false>{start, below, far, cells, 3 * tables.Width});
  }
}

}  // namespace buffon::kernels
