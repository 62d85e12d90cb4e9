// The fast drop's counting loop: needles as long as the spacing, two draws
// each, the real u first and then the column, a needle crossing when its
// column's sine exceeds u.
#pragma once

#include "sim/counting_kernels.h"
#include "sim/counting_threads.h"
#include "sim/random.h"
#include "sim/run_state.h"

namespace buffon {

// Drops run.NeedleCount needles over W = ColSine.size() columns into
// Crossings, ColDrops and ColCrossings, which the caller has sized and
// zeroed. threads = 0 uses as many as pay off. The counts and the generator's
// final State are those of FastDropReference.
void FastDrop(RunState& run, Random& random, unsigned threads = 0);
// The same on a chosen instruction set, its threads started by startThread.
void FastDrop(RunState& run, Random& random, unsigned threads, kernels::Path path,
              const ThreadStarter& startThread = {});

// The fast drop shared out to counters that share no memory with the run
// (the page's workers): its tables, its needles cut into chunks with each
// chunk's first state, and the run completed from what the chunks counted.
// In any order and in any counters, the counts and the generator's final
// state are those of FastDropReference.
struct FastDropChunk {
  uint32_t State;   // the state before the chunk's first draw
  int32_t Needles;  // its needles, the next ones after the chunk before it
};
class FastDropShares {
 public:
  // The drop of run.NeedleCount needles from the generator state `start`, in
  // chunks of at most chunkNeedles (at least 1).
  FastDropShares(const RunState& run, uint32_t start, int32_t chunkNeedles);

  const kernels::FastTables& Tables() const { return tables_; }
  int32_t Chunks() const { return chunks_; }
  FastDropChunk Chunk(int32_t k) const;
  // Cells for kernels::CountFast, kernels::kCellTables x 2 x W of them,
  // into which the chunks' counts are added.
  size_t CellCount() const { return size_t{kernels::kCellTables} * 2 * tables_.Width; }
  // Adds the cells, every chunk's added into them, into the run, and takes
  // the generator past the drop's draws.
  void Finish(RunState& run, Random& random, const uint32_t* cells) const;

 private:
  kernels::FastTables tables_;
  uint32_t start_;
  int64_t needles_;
  int32_t chunks_;
};

// One needle after another, exactly as the drop is defined: the yardstick of
// the fast kernels.
void FastDropReference(RunState& run, Random& random);

}  // namespace buffon
