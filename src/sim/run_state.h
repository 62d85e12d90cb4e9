// What one run produces and the rest of the program reads, and the pure part
// of the reset that starts every run.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace buffon {

struct RunState {
  int32_t Spacing = 0, NeedleLength = 0, Crossings = 0, NeedleCount = 0;
  std::vector<int32_t> ColCrossings, ColDrops;
  double StartTime = 0;  // local date-time in days since 1899-12-30
  std::vector<double> ColSine;
  // The crossings of the needles a plotted drop drew, its first ones: the
  // picture shows those, whatever the whole run counted.
  int32_t DrawnCrossings = 0;
  // The same moment on the steady clock, which the run time is measured on:
  // a change of the wall clock during a run (summer time, a time server)
  // does not go into it.
  std::chrono::steady_clock::time_point StartTick{};
};

// 1000 times ten to the power itemIndex; an index of 0 or less gives 1000.
int32_t NeedleCountForItem(int itemIndex);

// The first item whose count is at least count: 0 for 1000 or less, 5 for
// anything above 10,000,000. A count that is one of the six gives its item.
int ItemForNeedleCount(int64_t count);

// Spacing and length 2, no crossings, the needle count of the chosen item, and
// the three column tables sized to width and cleared, with ColSine[i] the sine
// of column i's lowest angle, i * pi / width. The clocks are left to the caller,
// who starts them as the last step of the reset.
void ResetRunState(RunState& run, int itemIndex, int width);

// Starts the run's clocks: StartTime from the wall clock, StartTick from the steady one.
void StartRunClocks(RunState& run);

// The seconds since the run's clocks were started, on the steady clock.
double RunSeconds(const RunState& run);

// The run as far as it has been counted: a drop fills the column tables as
// it goes while NeedleCount is the whole run's, so mid-drop the count is
// that of the needles in the tables. A finished run is itself.
RunState CountedSoFar(const RunState& run);

}  // namespace buffon
