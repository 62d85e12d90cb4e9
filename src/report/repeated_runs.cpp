/*
 * Drops a series of equal runs in slices the caller chooses, and turns their results into a mean,
 * a spread and a table. DropFor works on one WatchedRun at a time, creating it when needed;
 * FinishRun stores its result and hands its generator state to the next, so the runs form one
 * unbroken random sequence. SpreadOf and the table functions work from the stored results alone.
 */
#include "report/repeated_runs.h"

#include <algorithm>
#include <cmath>

#include "report/format.h"

namespace buffon {

// A negative count becomes 0, so the object is done at once. A size of at least 1 means every new
// run has a needle to drop, which keeps DropFor's loop moving.
RepeatedRuns::RepeatedRuns(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight, int count, int64_t size,
                           uint32_t generatorState, std::function<void(const WatchedRun&)> runEnded)
    : spacing_(spacing),
      length_(length),
      width_(width),
      imageHeight_(imageHeight),
      count_(std::max(count, 0)),
      size_(std::clamp<int64_t>(size, 1, kMostWatchedNeedles)),
      state_(generatorState),
      runEnded_(std::move(runEnded)) {
  finished_.reserve(static_cast<size_t>(count_));
}

RepeatedRuns::~RepeatedRuns() = default;

int64_t RepeatedRuns::DropFor(int64_t maxNeedles) {
  int64_t dropped = 0;
  while (dropped < maxNeedles && !Done()) {
    // A run that nobody draws keeps no needles, only its counts and series.
    if (!current_) current_ = std::make_unique<WatchedRun>(spacing_, length_, width_, imageHeight_, state_, 0);
    // The smaller of the budget left and what the run still lacks. With runs of 1000 needles,
    // DropFor(1500) finishes the first and puts 500 into the second, which the next call takes up.
    const int64_t slice = std::min(maxNeedles - dropped, size_ - current_->Needles());
    for (int64_t i = 0; i < slice; ++i) current_->Drop();
    dropped += slice;
    if (current_->Needles() >= size_) FinishRun();
  }
  return dropped;
}

void RepeatedRuns::FinishRun() {
  finished_.push_back({current_->Needles(), current_->Crossings(), current_->Interval()});
  state_ = current_->GeneratorState();
  // The run is destroyed right after this call, so the callback must not keep the reference.
  if (runEnded_) runEnded_(*current_);
  current_.reset();
}

int64_t RepeatedRuns::NeedlesUnderWay() const { return current_ ? current_->Needles() : 0; }

// During a run state_ still holds the state the run started from, so the run itself has to be
// asked.
uint32_t RepeatedRuns::GeneratorState() const { return current_ ? current_->GeneratorState() : state_; }

RepeatSpread RepeatedRuns::Spread() const {
  return SpreadOf(finished_, PredictedStandardError(spacing_, length_, size_));
}

RepeatSpread SpreadOf(const std::vector<RepeatedRunResult>& runs, double predictedSe) {
  RepeatSpread spread;
  spread.Runs = static_cast<int>(runs.size());
  spread.PredictedSe = predictedSe;
  double sum = 0;
  for (const RepeatedRunResult& run : runs) {
    // A run without an interval counts in Runs but adds nothing to the mean or the deviation.
    if (!run.Interval) continue;
    ++spread.Estimated;
    sum += run.Interval->Estimate;
  }
  if (spread.Estimated == 0) return spread;
  const double mean = sum / spread.Estimated;
  spread.Mean = mean;
  if (spread.Estimated < 2) return spread;
  double squares = 0;
  for (const RepeatedRunResult& run : runs)
    if (run.Interval) squares += (run.Interval->Estimate - mean) * (run.Interval->Estimate - mean);
  // Estimates of 3.0 and 3.2 have mean 3.1 and squares summing to 0.02, so the deviation is
  // sqrt(0.02 / 1), about 0.141.
  spread.ObservedSd = std::sqrt(squares / (spread.Estimated - 1));
  return spread;
}

DataTable RepeatedRunsTable(const std::vector<RepeatedRunResult>& runs, const FormatSettings& settings) {
  if (runs.empty()) return {};
  DataTable table{{"run", "needles", "crossings", "estimate", "low", "high"}};
  for (size_t i = 0; i < runs.size(); ++i) {
    const RepeatedRunResult& run = runs[i];
    std::vector<std::string> row;
    for (const int64_t count : {static_cast<int64_t>(i + 1), run.Needles, run.Crossings})
      row.push_back(Format("%d", {count}, settings));
    if (run.Interval) {
      for (const double value : {run.Interval->Estimate, run.Interval->Low, run.Interval->High})
        row.push_back(Format("%.6f", {value}, settings));
    } else {
      // Three empty fields keep the row as long as the header.
      row.resize(6);
    }
    table.push_back(std::move(row));
  }
  return table;
}

std::string RepeatedRunsCsv(const std::vector<RepeatedRunResult>& runs) {
  // Plain dots and no grouping, whatever the user's separators.
  const DataTable table = RepeatedRunsTable(runs, FormatSettings{});
  // The table is empty before a run has finished, but the file still gets its header line.
  return table.empty() ? "run,needles,crossings,estimate,low,high\r\n" : JoinedTable(table, ',', "\r\n");
}

}  // namespace buffon
