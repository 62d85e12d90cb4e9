/*
 * Prepares a run's state, times it and reads its progress. ResetRunState sizes the column tables,
 * StartRunClocks sets the tick RunSeconds measures from, and CountedSoFar returns a copy whose
 * needle count is the sum of ColDrops.
 */
#include "sim/run_state.h"

#include <cmath>
#include <numbers>
#include <numeric>

#include "sim/clock.h"

namespace buffon {

int32_t NeedleCountForItem(int itemIndex) {
  int32_t count = 1000;
  // Index 6 gives 1,000,000,000; index 7 would overflow int32_t.
  for (int i = 0; i < itemIndex; ++i) count *= 10;
  return count;
}

int ItemForNeedleCount(int64_t count) {
  // Rounds up: 5,000 passes item 0 (1,000) and stops at item 1 (10,000).
  int item = 0;
  while (item < 5 && NeedleCountForItem(item) < count) ++item;
  return item;
}

void ResetRunState(RunState& run, int itemIndex, int width) {
  run.Spacing = 2;
  run.NeedleLength = 2;
  run.Crossings = 0;
  run.DrawnCrossings = 0;
  run.NeedleCount = NeedleCountForItem(itemIndex);
  const auto w = static_cast<size_t>(width > 0 ? width : 0);
  run.ColCrossings.assign(w, 0);
  run.ColDrops.assign(w, 0);
  // No clearing needed, since the loop below overwrites each entry.
  run.ColSine.resize(w);
  for (size_t i = 0; i < w; ++i) {
    // Evaluated in extended precision, stored as a double.
    const long double angle = static_cast<long double>(i) / width * std::numbers::pi_v<long double>;
    run.ColSine[i] = static_cast<double>(std::sin(angle));
  }
}

void StartRunClocks(RunState& run) {
  run.StartTime = NowDateTime();
  run.StartTick = std::chrono::steady_clock::now();
}

double RunSeconds(const RunState& run) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - run.StartTick).count();
}

RunState CountedSoFar(const RunState& run) {
  RunState counted = run;
  counted.NeedleCount = static_cast<int32_t>(std::accumulate(run.ColDrops.begin(), run.ColDrops.end(), int64_t{0}));
  return counted;
}

}  // namespace buffon
