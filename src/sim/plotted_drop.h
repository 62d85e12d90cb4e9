// The plotted drop's needle loop: needles on a plane ruled every Spacing
// pixels, the first 1000 drawn, the message loop given a turn at needle 0 and
// every 1,048,576 needles after it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sim/counting_kernels.h"
#include "sim/counting_threads.h"
#include "sim/random.h"
#include "sim/run_state.h"

namespace buffon {

// A needle's line, from (X1, Y1) to (X2, Y2), both end points drawn.
struct NeedleLine {
  int32_t X1, Y1, X2, Y2;
  bool operator==(const NeedleLine&) const = default;
};

// What the loop needs from the window it runs in.
class PlottedDropHost {
 public:
  virtual ~PlottedDropHost() = default;
  virtual void DrawNeedle(const NeedleLine& line) = 0;
  // The result text for n needles, repainted at once.
  virtual void ShowSummary(int32_t n) = 0;
  // Lets pending events run; true when the stop flag is set afterwards.
  virtual bool YieldAndCheckStop() = 0;
};

// Only this many needles, the first of a run, are drawn.
inline constexpr int32_t kPlottedNeedles = 1000;
// The message loop runs at the needles whose low 20 bits are all zero.
inline constexpr int32_t kYieldMask = 0xFFFFF;

// The image height during a run: the largest multiple of spacing not above
// height.
inline int32_t TrimmedHeight(int32_t height, int32_t spacing) { return (height / spacing) * spacing; }

// Rows of the grid lines for an image of the given height: spacing, 2 x
// spacing, ... up to height div spacing lines, none at row 0.
std::vector<int32_t> GridRows(int32_t height, int32_t spacing);

struct PlottedDropGeometry {
  double HalfSpacing = 0;  // hs
  double HalfLength = 0;   // hl
  int32_t Width = 0;       // W, the number of angle columns
  int32_t Height = 0;      // the trimmed image height, for the rows of plotted needles
};

// The crossings that one needle adds, by the strict rules: none unless h > y;
// then one, one more on the far side when the needle is longer than the
// spacing and reaches the far line, and more on the near side when it is
// longer than twice the spacing.
inline int32_t NeedleCrossings(double y, double h, double hs, double hl, int32_t spacing) {
  if (!(h > y)) return 0;
  int32_t count = 1;
  const double farDistance = spacing - y;
  if (hl > hs && farDistance < h) count += static_cast<int32_t>(h / farDistance);
  if (spacing < hl && spacing < h - y) count += static_cast<int32_t>((h - y) / spacing);
  return count;
}

// The top and bottom pixel rows of a plotted needle, both drawn.
struct NeedleRows {
  int32_t Top, Bottom;
  bool operator==(const NeedleRows&) const = default;
};

// Where a plotted needle is drawn across the lines, so that the picture
// shows what was counted: its centre lies at distance y from the grid line
// nearest to row r, on r's side of it, and its ends at h above and below the
// centre. The grid lines its rows reach are then exactly the crossings it was
// counted with. The lines are those of GridRows(height, spacing) on rows
// 0 .. height - 1: r above the first line or below the last one takes that
// line. A needle that would leave those rows there, or that was counted
// crossing a line beyond the near one that is not drawn, is put on the other
// side of its line, or beside the nearest line where it lies whole on the
// picture. With fewer than two lines drawn, a needle crossing two cannot be
// shown; one of its lines is missing from the picture.
NeedleRows PlottedNeedleRows(int32_t r, double y, double h, int32_t height, int32_t spacing, int32_t crossings);

// Pi as the needle loops compute with it, a double.
inline constexpr double kPi = 3.14159265358979323846;

// The column of a needle at angle theta in [0, pi): W x theta / pi truncated.
inline int32_t AngleColumn(double theta, int32_t width) { return static_cast<int32_t>(width * theta / kPi); }

// One plotted needle as the loop makes it: its four draws (the distance, the
// angle, the column x and the row r, in that order), the crossings it is
// counted with, its angle column and its line, drawn where it was counted.
struct PlottedNeedle {
  NeedleLine Line;
  int32_t Crossings = 0;
  int32_t Column = 0;
};

// The next plotted needle from random, in run's column sines; run is not
// counted into. A watched run drops its needles with this too, so that its
// needles are the plotted drop's.
PlottedNeedle NextPlottedNeedle(const RunState& run, Random& random, const PlottedDropGeometry& geometry);

// Adds one plotted needle to run's crossings and column tables.
void CountPlottedNeedle(RunState& run, const PlottedNeedle& needle);

// Drops run.NeedleCount needles into run with Spacing already set from the
// spin edit, drawing the first 1000 through host and yielding at the needles
// named above. A stop seen at a yield leaves NeedleCount at the needles
// dropped. The final summary is the caller's. threads = 0 counts the needles
// past the drawn ones on as many threads as pay off, started by startThread.
void PlottedNeedleLoop(RunState& run, Random& random, PlottedDropHost& host, const PlottedDropGeometry& geometry,
                       unsigned threads = 0, const ThreadStarter& startThread = {});

class PlottedCounter;

// The same loop cut into steps, for a window that cannot wait inside it: a
// page is painted, and its input read, only once the program has returned
// to the browser. Each Advance drops needles up to the loop's next yield or
// its end, or until enough() says so after a needle drawn or a stretch
// counted; at a yield the caller lets pending events run and calls Resume
// with whether the stop flag is set then. Host's YieldAndCheckStop is left
// to the caller. PlottedNeedleLoop is these steps run through.
class PlottedDropSteps {
 public:
  PlottedDropSteps(RunState& run, Random& random, PlottedDropHost& host, const PlottedDropGeometry& geometry,
                   unsigned threads = 0, const ThreadStarter& startThread = {});
  ~PlottedDropSteps();
  PlottedDropSteps(const PlottedDropSteps&) = delete;
  PlottedDropSteps& operator=(const PlottedDropSteps&) = delete;

  void Advance(const std::function<bool()>& enough = {});
  void Resume(bool stopped);
  bool AtYield() const { return yieldAfter_ >= 0; }
  bool Done() const { return stopped_ || (!AtYield() && next_ >= count_); }

 private:
  void DropPlotted();
  void CountStretch();

  RunState& run_;
  Random& random_;
  PlottedDropHost& host_;
  PlottedDropGeometry geometry_;
  unsigned threads_;
  ThreadStarter startThread_;
  int32_t count_;
  int32_t plotted_;
  int32_t next_ = 0;         // the next needle to drop
  int32_t yieldAfter_ = -1;  // the needle the loop yields after, or -1
  bool stopped_ = false;
  // Made past the drawn needles only, as the loop makes it: a drop of
  // drawn needles alone starts no threads.
  std::unique_ptr<PlottedCounter> counter_;
};

// Counts needles first to last - 1 one after another, drawing nothing and
// never yielding: the loop's part past the plotted needles between two
// yields as it is defined, and the yardstick of PlottedCounter.
void CountPlottedNeedles(RunState& run, Random& random, const PlottedDropGeometry& geometry, int32_t first,
                         int32_t last);

// Counts the same needles with the same result on the fast kernels and
// several threads, which it keeps for the whole drop.
class PlottedCounter {
 public:
  PlottedCounter(const RunState& run, const PlottedDropGeometry& geometry, unsigned threads = 0,
                 kernels::Path path = kernels::BestPath(), const ThreadStarter& startThread = {});

  void Count(RunState& run, Random& random, int32_t first, int32_t last);

  bool Fast() const { return tables_.Usable; }
  unsigned Threads() const { return threads_ ? threads_->Count() : 1; }

 private:
  PlottedDropGeometry geometry_;
  kernels::PlottedTables tables_;
  kernels::Path path_;
  std::unique_ptr<CountingThreads> threads_;
  std::vector<std::vector<uint32_t>> cells_;
};

}  // namespace buffon
