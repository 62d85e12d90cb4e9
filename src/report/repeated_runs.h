// Repeated runs: many runs of one size with the watched run's geometry,
// dropped one after the other from one generator, and the spread of their
// estimates beside the spread the interval's model predicts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/data_table.h"
#include "report/uncertainty.h"
#include "report/watched_run.h"

namespace buffon {

// What one finished run of the repeats counted.
struct RepeatedRunResult {
  int64_t Needles = 0, Crossings = 0;
  std::optional<EstimateInterval> Interval;  // none when no needle crossed
};

// The runs' estimates together: their mean and observed standard deviation
// (over the runs with an estimate), and the standard error one run's
// estimate is predicted to have.
struct RepeatSpread {
  int Runs = 0;                      // finished runs
  int Estimated = 0;                 // those with an estimate
  std::optional<double> Mean;        // with an estimate at least
  std::optional<double> ObservedSd;  // with two estimates at least, n - 1 in the divisor
  double PredictedSe = 0;
};

class RepeatedRuns {
 public:
  // count runs of size needles of length on lines spacing apart, on the
  // watched run's picture of width x imageHeight, the first drawing from a
  // generator in state generatorState and each later one going on from
  // where the one before ended. runEnded is given each run as it finishes.
  RepeatedRuns(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight, int count, int64_t size,
               uint32_t generatorState, std::function<void(const WatchedRun&)> runEnded = {});
  ~RepeatedRuns();

  // Drops at most maxNeedles needles, run after run: so that a caller can
  // keep each slice of work short. The number dropped.
  int64_t DropFor(int64_t maxNeedles);
  bool Done() const { return static_cast<int>(finished_.size()) >= count_; }

  int Count() const { return count_; }
  int64_t Size() const { return size_; }
  int32_t Spacing() const { return spacing_; }
  int32_t Length() const { return length_; }
  // The finished runs, in the order dropped.
  const std::vector<RepeatedRunResult>& Finished() const { return finished_; }
  // The needles dropped so far in the run under way.
  int64_t NeedlesUnderWay() const;
  // Where the generator is after the last needle dropped: a run that starts
  // here continues the sequence.
  uint32_t GeneratorState() const;
  RepeatSpread Spread() const;

 private:
  void FinishRun();

  int32_t spacing_, length_, width_, imageHeight_;
  int count_;
  int64_t size_;
  uint32_t state_;
  std::function<void(const WatchedRun&)> runEnded_;
  std::unique_ptr<WatchedRun> current_;
  std::vector<RepeatedRunResult> finished_;
};

// The mean and observed standard deviation of the runs' estimates, with
// predictedSe beside them.
RepeatSpread SpreadOf(const std::vector<RepeatedRunResult>& runs, double predictedSe);

// The runs as comma-separated values: a header line "run,needles,crossings,
// estimate,low,high", then a line a run numbered from 1, lines ended by CR
// LF, "." as the decimal separator and no thousands separator, so that
// every spreadsheet reads them; a run without an estimate has its last
// three fields empty.
std::string RepeatedRunsCsv(const std::vector<RepeatedRunResult>& runs);
// The same runs as a table in the given separators, for the page's data
// menu: its header first; none before a run has finished.
DataTable RepeatedRunsTable(const std::vector<RepeatedRunResult>& runs, const FormatSettings& settings);

}  // namespace buffon
