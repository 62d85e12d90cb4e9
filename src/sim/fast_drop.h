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

// One needle after another, exactly as the drop is defined: the yardstick of
// the fast kernels.
void FastDropReference(RunState& run, Random& random);

}  // namespace buffon
