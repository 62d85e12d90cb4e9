// What one run produces and the rest of the program reads, and the pure part
// of the reset that starts every run.
#pragma once

#include <cstdint>
#include <vector>

namespace buffon {

struct RunState {
  int32_t Spacing = 0, NeedleLength = 0, Crossings = 0, NeedleCount = 0;
  std::vector<int32_t> ColCrossings, ColDrops;
  double StartTime = 0;  // local date-time in days since 1899-12-30
  std::vector<double> ColSine;
};

// 1000 times ten to the power itemIndex; an index of 0 or less gives 1000.
int32_t NeedleCountForItem(int itemIndex);

// The first item whose count is at least count: 0 for 1000 or less, 5 for
// anything above 10,000,000. A count that is one of the six gives its item.
int ItemForNeedleCount(int64_t count);

// Spacing and length 2, no crossings, the needle count of the chosen item, and
// the three column tables sized to width and cleared, with ColSine[i] the sine
// of column i's lowest angle, i * pi / width. StartTime is left to the caller,
// who reads the clock as the last step of the reset.
void ResetRunState(RunState& run, int itemIndex, int width);

}  // namespace buffon
