#include "sim/counting_kernels.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BUFFON_X86 1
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
void LaneStates(uint32_t state, uint32_t* lanes) {
  for (int k = 0; k < kLanes; ++k) lanes[k] = JumpOf(2 * static_cast<uint64_t>(k) + 1).Apply(state);
}

// One needle of each drop, from the state of its first draw. The tables are
// read through plain pointers, and the cells are written through a pointer
// that nothing else aliases, so that the lanes stay in registers.
struct FastNeedle {
  const uint64_t* threshold;
  uint32_t width;
  uint32_t* __restrict cells;

  void operator()(uint32_t s1) const {
    const uint32_t s2 = s1 * kA + 1;
    const auto col = static_cast<uint32_t>((static_cast<uint64_t>(s2) * width) >> 32);
    cells[2 * col + (s1 < threshold[col])] += 1;
  }
};

struct PlottedNeedle {
  const uint64_t* columnStart;
  const uint64_t* crossBelow;
  const uint64_t* farFrom;
  uint32_t width;
  uint32_t* __restrict cells;

  void operator()(uint32_t s1) const {
    const uint32_t s2 = s1 * kA + 1;
    const auto g = static_cast<uint32_t>((static_cast<uint64_t>(s2) * width) >> 32);
    const uint32_t col = g + (s2 >= columnStart[g + 1]) - (s2 < columnStart[g]);
    const uint32_t crosses = s1 < crossBelow[col];
    const uint32_t far = crosses & (s1 >= farFrom[col]);
    cells[3 * col + crosses + far] += 1;
  }
};

// kLanes interleaved streams of needles in plain code, then the rest one by one.
template <class Needle>
void CountPortable(uint32_t state, int64_t needles, const Needle needle) {
  uint32_t lanes[kLanes];
  LaneStates(state, lanes);
  const LcgJump block = JumpOf(2 * kLanes);
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
#pragma GCC unroll 8
    for (int k = 0; k < kLanes; ++k) {
      needle(lanes[k]);
      lanes[k] = block.Apply(lanes[k]);
    }
  }
  uint32_t s = JumpOf(2 * static_cast<uint64_t>(i) + 1).Apply(state);
  for (; i < needles; ++i, s = s * kA * kA + (kA + 1)) needle(s);
}

}  // namespace

Path BestPath() {
#ifdef BUFFON_X86
  return __builtin_cpu_supports("avx2") ? Path::Avx2 : Path::Portable;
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
  const auto column = [width](uint32_t s2) { return AngleColumn(s2 * kToUnit * 3.14159265358979323846, width); };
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

#ifdef BUFFON_X86
namespace {

// Eight needles at a time: the states and columns in vector registers, the
// crossing tests and increments one by one.
__attribute__((target("avx2"))) void CountFastAvx2(const FastTables& t, uint32_t state, int64_t needles,
                                                   uint32_t* __restrict cells) {
  alignas(32) uint32_t lanes[kLanes];
  LaneStates(state, lanes);
  const LcgJump block = JumpOf(2 * kLanes);
  alignas(32) uint32_t cols[kLanes];
  __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
  const __m256i blockA = _mm256_set1_epi32(static_cast<int>(block.A));
  const __m256i blockC = _mm256_set1_epi32(static_cast<int>(block.C));
  const __m256i a = _mm256_set1_epi32(static_cast<int>(kA));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i width = _mm256_set1_epi32(static_cast<int>(t.Width));
  const uint64_t* threshold = t.Threshold.data();
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
    const __m256i s2 = _mm256_add_epi32(_mm256_mullo_epi32(s1, a), one);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(s2, width), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s2, 32), width);
    const __m256i col = _mm256_blend_epi32(even, odd, 0b10101010);
    _mm256_store_si256(reinterpret_cast<__m256i*>(cols), col);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), s1);
    for (int k = 0; k < kLanes; ++k) cells[2 * cols[k] + (lanes[k] < threshold[cols[k]])] += 1;
    s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, blockA), blockC);
  }
  uint32_t s = JumpOf(2 * static_cast<uint64_t>(i) + 1).Apply(state);
  for (; i < needles; ++i, s = s * kA * kA + (kA + 1)) FastNeedle{t.Threshold.data(), t.Width, cells}(s);
}

}  // namespace

#endif

void CountFast(const FastTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path) {
#ifdef BUFFON_X86
  if (path == Path::Avx2) return CountFastAvx2(tables, state, needles, cells);
#endif
  CountPortable(state, needles, FastNeedle{tables.Threshold.data(), tables.Width, cells});
}

#ifdef BUFFON_X86
namespace {

// As CountFastAvx2: states and the columns' first guesses g in vector
// registers, the rest one by one.
template <bool kFarSide>
__attribute__((target("avx2"))) void CountPlottedAvx2(const PlottedTables& t, uint32_t state, int64_t needles,
                                                      uint32_t* __restrict cells) {
  alignas(32) uint32_t lanes[kLanes];
  alignas(32) uint32_t seconds[kLanes];
  alignas(32) uint32_t guesses[kLanes];
  LaneStates(state, lanes);
  const LcgJump block = JumpOf(2 * kLanes);
  __m256i s1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
  const __m256i blockA = _mm256_set1_epi32(static_cast<int>(block.A));
  const __m256i blockC = _mm256_set1_epi32(static_cast<int>(block.C));
  const __m256i a = _mm256_set1_epi32(static_cast<int>(kA));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i width = _mm256_set1_epi32(static_cast<int>(t.Width));
  const uint64_t* columnStart = t.ColumnStart.data();
  const uint64_t* crossBelow = t.CrossBelow.data();
  const uint64_t* farFrom = t.FarFrom.data();
  int64_t i = 0;
  for (; i + kLanes <= needles; i += kLanes) {
    const __m256i s2 = _mm256_add_epi32(_mm256_mullo_epi32(s1, a), one);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(s2, width), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(s2, 32), width);
    _mm256_store_si256(reinterpret_cast<__m256i*>(guesses), _mm256_blend_epi32(even, odd, 0b10101010));
    _mm256_store_si256(reinterpret_cast<__m256i*>(seconds), s2);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), s1);
    for (int k = 0; k < kLanes; ++k) {
      const uint32_t g = guesses[k], second = seconds[k], first = lanes[k];
      const uint32_t col = g + (second >= columnStart[g + 1]) - (second < columnStart[g]);
      const uint32_t crosses = first < crossBelow[col];
      if constexpr (kFarSide) {
        cells[3 * col + crosses + (crosses & (first >= farFrom[col]))] += 1;
      } else {
        cells[3 * col + crosses] += 1;
      }
    }
    s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, blockA), blockC);
  }
  const PlottedNeedle needle{columnStart, crossBelow, farFrom, t.Width, cells};
  uint32_t s = JumpOf(2 * static_cast<uint64_t>(i) + 1).Apply(state);
  for (; i < needles; ++i, s = s * kA * kA + (kA + 1)) needle(s);
}

}  // namespace

#endif

void CountPlotted(const PlottedTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path) {
#ifdef BUFFON_X86
  if (path == Path::Avx2) {
    // Needles no longer than the spacing never reach the far line.
    if (tables.FarSide) return CountPlottedAvx2<true>(tables, state, needles, cells);
    return CountPlottedAvx2<false>(tables, state, needles, cells);
  }
#endif
  CountPortable(
      state, needles,
      PlottedNeedle{tables.ColumnStart.data(), tables.CrossBelow.data(), tables.FarFrom.data(), tables.Width, cells});
}

}  // namespace buffon::kernels
