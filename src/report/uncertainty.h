// How far the estimate of pi may be from pi: its standard error by the delta
// method and its 95% interval, from the counts of a run.
#pragma once

#include <optional>
#include <string>

#include "report/format.h"
#include "sim/run_state.h"

namespace buffon {

struct EstimateInterval {
  double Estimate = 0;       // 2/p, as the result text shows it
  double StandardError = 0;  // of the estimate
  double Low = 0, High = 0;  // the estimate less and plus 1.96 standard errors
};

// The estimate 2/p, with p = c/n x s/L, is the mean crossings per needle
// c/n turned by a smooth function; the delta method gives its standard error
// as estimate x sd(X) / (mean(X) x sqrt(n)), X the crossings of one needle.
// A needle no longer than the spacing crosses at most one line, X is 0 or 1,
// and with q = c/n this is estimate x sqrt((1 - q) / (n q)). A longer needle
// may cross two lines; the spread of X is then read from the per-angle
// columns, where X takes only two neighbouring values. None for a run
// without needles or without a crossing.
std::optional<EstimateInterval> EstimateUncertainty(const RunState& run);

// "95% interval 3.1387 to 3.1445 (standard error 0.0015)".
std::string UncertaintyText(const EstimateInterval& interval, const FormatSettings& settings);

}  // namespace buffon
