// The counting loops behind both drops, for needles that are not drawn: each
// needle goes into one cell of a per-column table, so that a long stretch of
// needles costs one increment a needle; the cells are added into the run's
// tables when the stretch ends.
#pragma once

#include <cstdint>
#include <vector>

namespace buffon::kernels {

// Which instruction set the loops use: AVX2 where the processor has it, on
// x86; WebAssembly's 128-bit SIMD where the build is made with it.
enum class Path { Portable, Avx2, Simd128 };
// The best path this processor can run.
Path BestPath();

// The fast drop: cell 2 x col + crossed.
//
// A needle of column col crosses when ColSine[col] > u, u = s / 2^32 for the
// generator state s of its first draw. s / 2^32 is a double exactly (s has
// 32 bits), and scaling by 2^32 is exact too, so the test is c x 2^32 > s, and
// for a whole number s that is s < ceil(c x 2^32) =: T. With 0 <= c <= 1, T
// lies in 0 .. 2^32; a sine that is not above 0 gives T = 0 (never crosses).
struct FastTables {
  std::vector<uint64_t> Threshold;  // T per column
  uint32_t Width = 0;
};
FastTables MakeFastTables(const std::vector<double>& colSine);

// The loops count into this many tables of cells one after another, which
// the caller adds up.
constexpr int kCellTables = 2;

// Counts `needles` needles of the fast drop whose first draw follows `state`
// into cells (kCellTables tables of 2 x Width entries, added to).
void CountFast(const FastTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path);

// The plotted drop past its drawn needles: cell 3 x col + crossings, for
// needles no longer than the spacing (hl <= Spacing), which cross at most
// twice; longer ones are left to the plain loop.
//
// With hl <= Spacing no needle reaches a line beyond the far one (that takes
// a needle longer than twice the spacing), and one that reaches the far line
// adds exactly one crossing for it: y < hs, so Spacing - y > Spacing / 2 and
// h / (Spacing - y) < 2. Everything
// that decides a needle is a monotone function of one state: y = u1 x hs
// rounds monotonically in s1, so "h > y" holds exactly for s1 below a
// threshold and "Spacing - y < h" exactly from another one on; and the column
// trunc(W x (u2 x pi) / pi) is a monotone step function of s2. The thresholds
// and the columns' first states are found by bisection with the very
// arithmetic of the plain loop, so the counts are its counts.
struct PlottedTables {
  bool Usable = false;  // false: these needles need the plain loop
  uint32_t Width = 0;
  std::vector<uint64_t> CrossBelow;  // per column: h > y exactly for s1 below this
  std::vector<uint64_t> FarFrom;     // per column: Spacing - y < h exactly from this s1 on
  bool FarSide = false;              // whether any needle can reach the far line
  // First s2 of each column, and one more entry of 2^32. The column of s2 is
  // within one of g = s2 x W / 2^32 (checked when the tables are made), so
  // col = g + (s2 >= ColumnStart[g + 1]) - (s2 < ColumnStart[g]).
  std::vector<uint64_t> ColumnStart;
};
PlottedTables MakePlottedTables(const std::vector<double>& colSine, double hs, double hl, int32_t spacing);

// Counts `needles` needles, the first draw of the first one following `state`,
// into cells (kCellTables tables of 3 x Width entries, added to).
void CountPlotted(const PlottedTables& tables, uint32_t state, int64_t needles, uint32_t* cells, Path path);

}  // namespace buffon::kernels
