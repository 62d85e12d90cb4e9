#include "report/uncertainty.h"

#include <cmath>
#include <cstdint>

#include "report/summary.h"

namespace buffon {

namespace {
// The 97.5th percentile of the standard normal distribution.
constexpr double kZ95 = 1.959963984540054;

// n times the sum of the squared crossings of the run's needles. Within a
// column the needles lie at nearly one angle, where a needle crosses k or
// k + 1 lines, k the column's mean rounded down; m needles with c crossings
// then have c - k m needles at k + 1, whose squares add up to
// k^2 m + (2k + 1)(c - k m). With no column table, every needle is taken to
// cross at most one line.
int64_t SumOfSquaredCrossings(const RunState& run) {
  if (run.ColDrops.size() != run.ColCrossings.size() || run.ColDrops.empty()) return run.Crossings;
  int64_t sum = 0;
  for (size_t i = 0; i < run.ColDrops.size(); ++i) {
    const int64_t m = run.ColDrops[i], c = run.ColCrossings[i];
    if (m <= 0) continue;
    const int64_t k = c / m;
    sum += k * k * m + (2 * k + 1) * (c - k * m);
  }
  return sum;
}
}  // namespace

std::optional<EstimateInterval> EstimateUncertainty(const RunState& run) {
  const int64_t n = run.NeedleCount, c = run.Crossings;
  if (n <= 0 || c <= 0 || run.Spacing <= 0 || run.NeedleLength <= 0) return std::nullopt;
  const double p = CrossingProbability(run.Crossings, run.NeedleCount, run.Spacing, run.NeedleLength);
  EstimateInterval interval;
  interval.Estimate = static_cast<double>(PiEstimate(p));
  // n^2 times the variance of one needle's crossings, exact in integers; it
  // cannot be negative, since each column's share is at least c^2 / m.
  const int64_t spread = n * SumOfSquaredCrossings(run) - c * c;
  const double variance = static_cast<double>(spread > 0 ? spread : 0) / (static_cast<double>(n) * n);
  const double mean = static_cast<double>(c) / n;
  interval.StandardError = interval.Estimate * std::sqrt(variance / n) / mean;
  interval.Low = interval.Estimate - kZ95 * interval.StandardError;
  interval.High = interval.Estimate + kZ95 * interval.StandardError;
  return interval;
}

std::string UncertaintyText(const EstimateInterval& interval, const FormatSettings& settings) {
  return Format("95%% interval %.4f to %.4f (standard error %.4f)",
                {interval.Low, interval.High, interval.StandardError}, settings);
}

}  // namespace buffon
