// A host for the core's plotted drop that keeps each needle's line and the
// crossings counted before it, for tests that compare another drop's needles
// with the first page's.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/plotted_drop.h"
#include "sim/run_state.h"

namespace buffon::test {

class PlottedLinesHost : public PlottedDropHost {
 public:
  explicit PlottedLinesHost(const RunState& run) : run_(run) {}
  void DrawNeedle(const NeedleLine& line) override {
    lines.push_back(line);
    before.push_back(run_.Crossings);
  }
  void ShowSummary(int32_t) override {}
  bool YieldAndCheckStop() override { return false; }

  // The crossings of the first n needles, and of needle j alone.
  int64_t CrossingsOfFirst(size_t n) const { return n < before.size() ? before[n] : run_.Crossings; }
  int64_t CrossingsOf(size_t j) const { return CrossingsOfFirst(j + 1) - CrossingsOfFirst(j); }

  std::vector<NeedleLine> lines;
  std::vector<int32_t> before;  // the run's crossings before each needle was counted

 private:
  const RunState& run_;
};

}  // namespace buffon::test
