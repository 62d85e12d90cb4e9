// A watched run: plotted needles dropped one at a time on the first page's
// picture, from a generator of its own, with its counts, the needles kept
// for redrawing and the estimate's convergence series.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "report/uncertainty.h"
#include "sim/plotted_drop.h"
#include "sim/random.h"
#include "sim/run_state.h"

namespace buffon {

// The needles of a run that are kept for redrawing: the first this many.
// Past them a run keeps only its counts, so its memory stays bounded
// however long it is watched.
inline constexpr int64_t kWatchedNeedlesKept = 100'000;
// A run ends here: its crossings, at most two a needle, still fit the run
// state's 32-bit counts.
inline constexpr int64_t kMostWatchedNeedles = 1'000'000'000;
// The series has a row for every needle up to this many, then rows at
// logarithmic steps, this many to a power of ten.
inline constexpr int64_t kSeriesEveryNeedleUpTo = 1000;
inline constexpr int kSeriesRowsPerDecade = 100;

// The geometry of the first page's plotted drop on a picture of width x
// imageHeight: its height trimmed as the drop trims Image1, by the reset
// run's spacing of 2 (the grid rows follow the real spacing).
PlottedDropGeometry WatchedGeometry(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight);

// One row of the convergence series: the figures after Needles needles.
struct ConvergencePoint {
  int64_t Needles = 0, Crossings = 0;
  std::optional<EstimateInterval> Interval;  // none until a needle has crossed
  bool operator==(const ConvergencePoint& other) const;
};

// The needle counts the series has rows at past every needle's: the first
// count of each logarithmic step above kSeriesEveryNeedleUpTo.
int64_t NextSeriesNeedles(int64_t needles);

class WatchedRun {
 public:
  // A run of needles of length on lines spacing apart, on a picture of
  // width x imageHeight, drawing from a generator in state generatorState,
  // keeping the first needlesKept needles (at most kWatchedNeedlesKept): a
  // run nobody draws keeps none.
  WatchedRun(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight, uint32_t generatorState,
             int64_t needlesKept = kWatchedNeedlesKept);

  // Drops one needle, or none when the run is full; the needle dropped.
  std::optional<PlottedNeedle> Drop();
  bool Full() const { return Needles() >= kMostWatchedNeedles; }

  int64_t Needles() const { return run_.NeedleCount; }
  int64_t Crossings() const { return run_.Crossings; }
  // The needles that crossed at least one line.
  int64_t CrossedNeedles() const { return crossedNeedles_; }
  // The estimate and its 95% interval, as the first page computes them.
  std::optional<EstimateInterval> Interval() const { return EstimateUncertainty(run_); }
  // The run's counts and column tables.
  const RunState& Run() const { return run_; }
  const PlottedDropGeometry& Geometry() const { return geometry_; }
  // The first needles kept, in the order dropped.
  const std::vector<PlottedNeedle>& KeptNeedles() const { return kept_; }
  const std::vector<ConvergencePoint>& Series() const { return series_; }
  // The run's figures now, as a row of the series.
  ConvergencePoint Latest() const { return {Needles(), Crossings(), Interval()}; }
  // The series with a last row of the run's figures now, when its last row
  // is from fewer needles: the whole of a run that ends here.
  std::vector<ConvergencePoint> FinishedSeries() const;
  // Where the generator is: a next run that starts here continues the sequence.
  uint32_t GeneratorState() const { return random_.State; }

 private:
  RunState run_;
  PlottedDropGeometry geometry_;
  Random random_;
  std::vector<PlottedNeedle> kept_;
  std::vector<ConvergencePoint> series_;
  int64_t needlesKept_ = kWatchedNeedlesKept;
  int64_t nextSeriesRow_ = 1;
  int64_t crossedNeedles_ = 0;
};

}  // namespace buffon
