/*
 * Holds the fast counting loops to the exact results of the plain ones: the same crossings, the
 * same counts per column and the same generator state at the end, whatever the path, thread count
 * or chunk length. The comparison tests count a reference run with the plain loop and a twin from
 * the same seed with the fast code. The jump tests check that a leap through the generator lands
 * where single steps do. The threshold tests probe the tables of integer bounds at the last state
 * before a boundary and the first one after it.
 */
#include "sim/counting_kernels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/fast_drop.h"
#include "sim/lcg_jump.h"
#include "sim/plotted_drop.h"
#include "tests/refusing_threads.h"

namespace buffon {
namespace {

// One more than the largest 32-bit state, which is why it needs 64 bits. As a threshold it means
// that no state lies on the far side.
constexpr uint64_t kStates = uint64_t{1} << 32;

// The count is set after the reset, so it stands whatever the reset puts there.
RunState FreshRun(int32_t needles, int width) {
  RunState run;
  ResetRunState(run, 0, width);
  run.NeedleCount = needles;
  return run;
}

// Leaves out the generator, whose end state the callers compare on their own: equal counts do not
// show that the same number of draws was consumed.
void ExpectSameRun(const RunState& fast, const RunState& reference) {
  EXPECT_EQ(fast.Crossings, reference.Crossings);
  EXPECT_EQ(fast.ColDrops, reference.ColDrops);
  EXPECT_EQ(fast.ColCrossings, reference.ColCrossings);
}

// The portable loop comes first, and the best one only if it is another, so that a machine without
// a faster path does not count everything twice.
std::vector<kernels::Path> Paths() {
  std::vector<kernels::Path> paths = {kernels::Path::Portable};
  if (kernels::BestPath() != kernels::Path::Portable) paths.push_back(kernels::BestPath());
  return paths;
}

#ifdef __EMSCRIPTEN__
// The browser's build counts on WebAssembly's SIMD loop, so that the tests
// below run it beside the portable one.
TEST(CountingPathTest, TheBrowserBuildCountsOnSimd) { EXPECT_EQ(kernels::BestPath(), kernels::Path::Simd128); }
#endif

TEST(LcgJumpTest, JumpEqualsThatManySteps) {
  for (const uint64_t steps : {0ull, 1ull, 2ull, 17ull, 1000ull, 123457ull}) {
    Random random;
    random.State = 987654321u;
    // Advance changes the state in place, so the jump needs its own copy of where the steps began.
    const uint32_t start = random.State;
    for (uint64_t i = 0; i < steps; ++i) random.Advance();
    EXPECT_EQ(JumpOf(steps).Apply(start), random.State) << steps;
  }
  // 2^32 steps go round the whole cycle of a full-period generator.
  EXPECT_EQ(JumpOf(kStates).Apply(12345u), 12345u);
  // Jumps join by adding their lengths, 5 + 7 = 12. Both are powers of the same step, so this
  // holds in either order and does not tell which of the two Then applies first.
  EXPECT_EQ(JumpOf(5).Then(JumpOf(7)).Apply(99u), JumpOf(12).Apply(99u));
}

TEST(FastDropKernelTest, CountsEqualThePlainLoop) {
  // 0, 1 and 7 needles leave some of 16 threads without any, and 1'048'577 is 2^20 + 1, one needle
  // past a round length.
  const int32_t counts[] = {0, 1, 7, 1000, 1'048'577};
  const int widths[] = {1, 2, 100, 361};
  for (const uint32_t seed : {1u, 20261222u, 0xFFFFFFFFu}) {
    for (const int width : widths) {
      for (const int32_t count : counts) {
        RunState reference = FreshRun(count, width);
        Random referenceRandom{seed};
        FastDropReference(reference, referenceRandom);
        for (const kernels::Path path : Paths()) {
          for (const unsigned threads : {1u, 2u, 5u, 16u}) {
            RunState fast = FreshRun(count, width);
            Random random{seed};
            FastDrop(fast, random, threads, path);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " width " << width << " count " << count
                                            << " threads " << threads << " path " << static_cast<int>(path));
            ExpectSameRun(fast, reference);
            EXPECT_EQ(random.State, referenceRandom.State);
          }
        }
      }
    }
  }
}

TEST(FastDropKernelTest, TenMillionNeedlesEqualThePlainLoop) {
  for (const uint32_t seed : {4711u, 86'399'999u}) {
    RunState reference = FreshRun(10'000'000, 361);
    Random referenceRandom{seed};
    FastDropReference(reference, referenceRandom);
    for (const unsigned threads : {1u, 0u}) {
      RunState fast = FreshRun(10'000'000, 361);
      Random random{seed};
      FastDrop(fast, random, threads);
      ExpectSameRun(fast, reference);
      EXPECT_EQ(random.State, referenceRandom.State);
    }
  }
}

// The drop shared out as the page's workers count it: each chunk counted on
// its own, in any order, its cells added up; the run and the generator end
// as the plain loop's, whatever the chunks' length.
TEST(FastDropSharesTest, ChunksCountedApartEqualThePlainLoop) {
  const struct {
    int32_t Count, Chunk;
  } cases[] = {{0, 5}, {1, 5}, {4, 5}, {5, 5}, {6, 5}, {17, 5}, {1000, 1}, {1000, 7}, {3'000'001, 1 << 20}};
  for (const auto& c : cases) {
    for (const kernels::Path path : Paths()) {
      SCOPED_TRACE(testing::Message() << "count " << c.Count << " chunk " << c.Chunk << " path "
                                      << static_cast<int>(path));
      RunState reference = FreshRun(c.Count, 361);
      Random referenceRandom{20261226};
      FastDropReference(reference, referenceRandom);
      RunState shared = FreshRun(c.Count, 361);
      Random random{20261226};
      const FastDropShares shares(shared, random.State, c.Chunk);
      // Rounded up, so that a remainder gets a chunk too: 17 needles in fives make (17 + 4) / 5 =
      // 4 chunks, and 0 needles make none.
      EXPECT_EQ(shares.Chunks(), (c.Count + c.Chunk - 1) / c.Chunk);
      std::vector<uint32_t> sum(shares.CellCount());
      int64_t needles = 0;
      // Counted from the last chunk back, which works only if each chunk carries its own starting
      // state and needs nothing from the one before it.
      for (int32_t k = shares.Chunks() - 1; k >= 0; --k) {
        const FastDropChunk chunk = shares.Chunk(k);
        EXPECT_LE(chunk.Needles, c.Chunk);
        needles += chunk.Needles;
        std::vector<uint32_t> cells(shares.CellCount());
        kernels::CountFast(shares.Tables(), chunk.State, chunk.Needles, cells.data(), path);
        for (size_t i = 0; i < cells.size(); ++i) sum[i] += cells[i];
      }
      EXPECT_EQ(needles, c.Count);
      // The counting above runs on the chunks' states and leaves random alone, so it is Finish
      // that must bring the generator to where the plain loop ends, besides moving the summed
      // cells into the run.
      shares.Finish(shared, random, sum.data());
      ExpectSameRun(shared, reference);
      EXPECT_EQ(random.State, referenceRandom.State);
    }
  }
}

// Refused threads from the k-th on, the drop counts its needles on the ones
// it got, and a drop on the kept threads after it counts as the plain loop.
TEST(FastDropKernelTest, RefusedThreadsCountAsThePlainLoop) {
  RunState reference = FreshRun(3'000'001, 361);
  Random referenceRandom{20261225};
  FastDropReference(reference, referenceRandom);
  // With k = 1 the very first worker is refused and the calling thread counts alone; with k = 5
  // four workers help it.
  for (const int k : {1, 2, 5}) {
    for (const kernels::Path path : Paths()) {
      auto log = std::make_shared<test::ThreadLog>();
      RunState fast = FreshRun(3'000'001, 361);
      Random random{20261225};
      FastDrop(fast, random, 8, path, test::RefusingFrom(k, log));
      SCOPED_TRACE(testing::Message() << "k " << k << " path " << static_cast<int>(path));
      EXPECT_EQ(log->Started, k - 1);
      // Read right after the drop returns: the workers that started must have ended by then, as
      // many as were started.
      EXPECT_EQ(log->Ended, k - 1);
      ExpectSameRun(fast, reference);
      EXPECT_EQ(random.State, referenceRandom.State);
      RunState again = FreshRun(3'000'001, 361);
      Random againRandom{20261225};
      FastDrop(again, againRandom, 8, path);
      ExpectSameRun(again, reference);
      EXPECT_EQ(againRandom.State, referenceRandom.State);
    }
  }
}

// A needle crosses when ColSine[col] > s / 2^32: the threshold T is the first
// state that does not cross.
TEST(FastDropKernelTest, ThresholdsSitExactlyOnTheBoundary) {
  // The run's own 361 sines take indices 0 to 360, so the added ones begin at 361, as the checks
  // by index below rely on. A sine of 2^-32 has the threshold 1, since only s = 0 lies below it,
  // and one of 1.5 x 2^-32 has the threshold 2.
  std::vector<double> sines = FreshRun(0, 361).ColSine;
  sines.insert(sines.end(), {0.0, 1.0, 0.5, std::nextafter(0.5, 1.0), std::nextafter(1.0, 0.0), 1e-300, 0x1p-32,
                             0x1.8p-32, 3 * 0x1p-33});
  const kernels::FastTables tables = kernels::MakeFastTables(sines);
  ASSERT_EQ(tables.Threshold.size(), sines.size());
  for (size_t col = 0; col < sines.size(); ++col) {
    const uint64_t t = tables.Threshold[col];
    // A 32-bit state times 2^-32 is exact in a double, so the comparison has no rounding that
    // could shift the boundary.
    const auto crosses = [&](uint64_t s) { return sines[col] > static_cast<uint32_t>(s) * (1.0 / 4294967296.0); };
    if (t > 0) {
      EXPECT_TRUE(crosses(t - 1)) << col;
    }
    // At kStates there is no state left to try: the cast in crosses would wrap it to 0, which does
    // cross under a sine of 1.
    if (t < kStates) {
      EXPECT_FALSE(crosses(t)) << col;
    }
  }
  EXPECT_EQ(tables.Threshold[361], 0u);           // a sine of 0 never crosses
  EXPECT_EQ(tables.Threshold[362], kStates);      // a sine of 1 always does
  EXPECT_EQ(tables.Threshold[363], kStates / 2);  // u = 1/2 is not below 1/2
  EXPECT_EQ(tables.Threshold[366], 1u);           // only s = 0 lies below 1e-300
}

// Columns that no needle crosses, that every needle crosses, and ones whose
// threshold sits next to those, counted on every path and at every length
// around the loops' rounds, as a needle's sine and first draw decide it.
TEST(FastDropKernelTest, CountsEdgeColumnsAsTheirSines) {
  // The largest draw is 1 - 2^-32. The double just below 1 is still above it, so all states cross
  // there as for 1.0, while a sine of 1 - 2^-32 loses exactly the last state. The negative sine is
  // never crossed, like 0.
  const std::vector<double> sines = {0.0, 1.0, std::nextafter(1.0, 0.0), 0x1p-32, 1 - 0x1p-32, 0.5, -0.25};
  const auto width = static_cast<uint32_t>(sines.size());
  const kernels::FastTables tables = kernels::MakeFastTables(sines);
  for (const int64_t needles : {15, 16, 17, 31, 32, 33, 47, 48, 49, 100'003}) {
    std::vector<uint32_t> expected(2 * width);
    Random random{20261226};
    for (int64_t i = 0; i < needles; ++i) {
      random.Advance();
      const uint32_t s1 = random.State;
      random.Advance();
      // Scales the second draw to a column without a division: with 7 columns the state 2^31 gives
      // 3.5, cut to column 3. The result stays below width, as the state is below 2^32.
      const auto col = static_cast<uint32_t>((static_cast<uint64_t>(random.State) * width) >> 32);
      // Two cells a column, the misses at 2 * col and the crossings right after them; the
      // comparison adds 0 or 1 to the index.
      ++expected[2 * col + (sines[col] > s1 * (1.0 / 4294967296.0))];
    }
    for (const kernels::Path path : Paths()) {
      SCOPED_TRACE(testing::Message() << "needles " << needles << " path " << static_cast<int>(path));
      std::vector<uint32_t> cells(kernels::kCellTables * 2 * width);
      kernels::CountFast(tables, 20261226, needles, cells.data(), path);
      std::vector<uint32_t> sum(2 * width);
      // The kernel is given kCellTables tables one after another, and only their sum is defined
      // here. With 7 columns a table has 14 cells, so cell 17 folds onto cell 3, the crossings of
      // column 1.
      for (size_t i = 0; i < cells.size(); ++i) sum[i % sum.size()] += cells[i];
      EXPECT_EQ(sum, expected);
    }
  }
}

struct Needles {
  int32_t spacing, length;
};

// Halved in floating point, so that odd sizes keep their half: 7 and 13 become 3.5 and 6.5.
PlottedDropGeometry Geometry(const Needles& n, int width) { return {n.spacing / 2.0, n.length / 2.0, width, 312}; }

TEST(PlottedCounterTest, CountsEqualThePlainLoop) {
  // 10 by 20 and 5 by 10 sit right on the limit of twice the spacing and are still counted fast.
  // Only 5 by 50 is beyond it, and Count must give the plain loop's result for that one as well.
  const Needles shapes[] = {{20, 20}, {10, 20}, {20, 10}, {5, 10}, {50, 50}, {7, 13}, {50, 5}, {5, 50}};
  const int32_t counts[] = {0, 1, 7, 1000, 1'048'577};
  for (const Needles& shape : shapes) {
    for (const int width : {1, 2, 100, 361}) {
      for (const uint32_t seed : {3u, 0x80000000u}) {
        for (const int32_t count : counts) {
          RunState reference = FreshRun(count, width);
          reference.Spacing = shape.spacing;
          reference.NeedleLength = shape.length;
          // Copied before the reference is counted, so that every run below starts from the same
          // empty counts.
          RunState fast = reference;
          Random referenceRandom{seed};
          CountPlottedNeedles(reference, referenceRandom, Geometry(shape, width), 1000, 1000 + count);
          for (const kernels::Path path : Paths()) {
            for (const unsigned threads : {1u, 3u}) {
              RunState run = fast;
              Random random{seed};
              PlottedCounter counter(run, Geometry(shape, width), threads, path);
              // The needle longer than twice the spacing is left to the plain loop.
              EXPECT_EQ(counter.Fast(), shape.length <= 2 * shape.spacing);
              counter.Count(run, random, 1000, 1000 + count);
              SCOPED_TRACE(testing::Message()
                           << "spacing " << shape.spacing << " length " << shape.length << " width " << width
                           << " count " << count << " threads " << threads << " path " << static_cast<int>(path));
              ExpectSameRun(run, reference);
              EXPECT_EQ(random.State, referenceRandom.State);
            }
          }
        }
      }
    }
  }
}

TEST(PlottedCounterTest, TenMillionNeedlesEqualThePlainLoop) {
  // The second shape is the longest needle the fast loop takes for its spacing, 20 = 2 x 10.
  for (const Needles shape : {Needles{20, 20}, Needles{10, 20}}) {
    RunState reference = FreshRun(10'000'000, 361);
    reference.Spacing = shape.spacing;
    reference.NeedleLength = shape.length;
    RunState run = reference;
    Random referenceRandom{777}, random{777};
    CountPlottedNeedles(reference, referenceRandom, Geometry(shape, 361), 0, 10'000'000);
    PlottedCounter counter(run, Geometry(shape, 361));
    counter.Count(run, random, 0, 10'000'000);
    ExpectSameRun(run, reference);
    EXPECT_EQ(random.State, referenceRandom.State);
  }
}

// Each table's entry is the first state on the other side of its test, as the
// plain loop computes that test.
TEST(PlottedCounterTest, ThresholdsSitExactlyOnTheBoundary) {
  const RunState run = FreshRun(0, 361);
  // Half sizes of a needle of 20 on a spacing of 10. Only a half height h above 5 can reach the
  // far line, because y stays below 5 and spacing - y therefore above 5. With h = 10, the state 0
  // gives 10 < 10, false, and the state 1 is the first to reach it.
  const double hs = 5, hl = 10;
  const int32_t spacing = 10;
  const kernels::PlottedTables t = kernels::MakePlottedTables(run.ColSine, hs, hl, spacing);
  ASSERT_TRUE(t.Usable);
  const auto y = [&](uint64_t s) { return static_cast<uint32_t>(s) * (1.0 / 4294967296.0) * hs; };
  const auto column = [](uint64_t s) {
    return AngleColumn(static_cast<uint32_t>(s) * (1.0 / 4294967296.0) * kPi, 361);
  };
  for (int col = 0; col < 361; ++col) {
    const double h = hl * run.ColSine[col];
    // The two bounds face opposite ways: states under CrossBelow touch a line, while states from
    // FarFrom on reach the far one.
    const uint64_t below = t.CrossBelow[col], far = t.FarFrom[col];
    if (below > 0) {
      EXPECT_GE(NeedleCrossings(y(below - 1), h, hs, hl, spacing), 1) << col;
    }
    if (below < kStates) {
      EXPECT_EQ(NeedleCrossings(y(below), h, hs, hl, spacing), 0) << col;
    }
    if (far > 0) {
      EXPECT_FALSE(spacing - y(far - 1) < h) << col;
    }
    if (far < kStates) {
      EXPECT_TRUE(spacing - y(far) < h) << col;
    }
    // The state before a column's start must belong to the column just before, so no column is
    // skipped. Column 0 has to start at state 0, as anything later would ask for a column -1.
    const uint64_t start = t.ColumnStart[col];
    EXPECT_EQ(column(start), col);
    if (start > 0) {
      EXPECT_EQ(column(start - 1), col - 1);
    }
  }
  EXPECT_EQ(t.CrossBelow[0], 0u);  // column 0 never crosses
  // The entry past the last column closes the table, so that each column's states end where the
  // next entry begins.
  EXPECT_EQ(t.ColumnStart[361], kStates);
}

}  // namespace
}  // namespace buffon
