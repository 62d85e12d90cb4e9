// How far the estimate of pi may be from pi: its standard error by the delta
// method and its 95% interval, from the counts of a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/format.h"
#include "sim/run_state.h"

namespace buffon {

struct EstimateInterval {
  double Estimate = 0;       // 2/p, as the result text shows it
  double StandardError = 0;  // of the estimate: the interval's half-width over 1.96
  double Low = 0, High = 0;  // the interval's ends, Low <= Estimate <= High, never equal
};

// The estimate 2/p, with p = c/n x s/L, is the mean crossings per needle
// c/n turned by a decreasing function. A needle crosses at most K lines (1
// when it is no longer than the spacing, 2 up to twice the spacing), so its
// share X/K of them lies in [0, 1]: the interval is the Wilson score
// interval of the mean share, carried to pi. For needles no longer than the
// spacing X is 0 or 1 and this is Wilson's interval of the crossing share
// exactly; for longer ones the spread of X, read from the per-angle columns
// (where X takes only two neighbouring values), stands in for the share's
// q(1 - q). Unlike the normal approximation it never shrinks to a point: one
// needle that crossed gives 2.0 to 9.7, not 2 to 2. For large runs it is the
// delta method's estimate +- 1.96 x estimate x sd(X) / (mean(X) x sqrt(n)).
// None for a run without needles or without a crossing.
std::optional<EstimateInterval> EstimateUncertainty(const RunState& run);

// The 95% interval a run of needles would be given if its crossings were
// exactly as many as expected, for needles of length on lines spacing
// apart: the same interval as above, with the share and the spread of one
// needle's crossings at their true values. Its estimate is pi; its ends
// close in on pi as 1/sqrt(needles).
EstimateInterval PredictedInterval(int32_t spacing, int32_t length, int64_t needles);
// The standard error the interval above gives one run of needles needles
// of length on lines spacing apart whose counts are exactly as expected, at
// the true value pi: how far one run's estimate is predicted to stray. For
// large runs it is pi x sd(X) / (mean(X) x sqrt(n)), X a needle's crossings.
double PredictedStandardError(int32_t spacing, int32_t length, int64_t needles);

// "95% interval 3.1387 to 3.1445 (standard error 0.0015)": the standard
// error to two significant digits and the ends to the same decimal place.
std::string UncertaintyText(const EstimateInterval& interval, const FormatSettings& settings);

}  // namespace buffon
