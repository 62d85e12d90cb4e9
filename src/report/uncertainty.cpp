#include "report/uncertainty.h"

#include <algorithm>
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
  // The most lines one needle crosses.
  const int64_t most = std::max<int64_t>(1, (run.NeedleLength + run.Spacing - 1) / run.Spacing);
  const double needles = static_cast<double>(n), k = static_cast<double>(most);
  // n^2 times the variance of one needle's crossings, exact in integers; it
  // cannot be negative, since each column's share is at least c^2 / m.
  const int64_t spread = n * SumOfSquaredCrossings(run) - c * c;
  const double variance = static_cast<double>(spread > 0 ? spread : 0) / (needles * needles) / (k * k);
  const double share = static_cast<double>(c) / needles / k;
  const double z2 = kZ95 * kZ95;
  const double centre = (share + z2 / (2 * needles)) / (1 + z2 / needles);
  const double half = kZ95 / (1 + z2 / needles) * std::sqrt(variance / needles + z2 / (4 * needles * needles));
  // pi = 2 L / (K s share), so the share's upper end gives pi's lower one.
  const double scale = 2.0 * run.NeedleLength / (k * run.Spacing);
  interval.Low = std::min(scale / (centre + half), interval.Estimate);
  interval.High = std::max(scale / (centre - half), interval.Estimate);
  interval.StandardError = (interval.High - interval.Low) / (2 * kZ95);
  return interval;
}

std::string UncertaintyText(const EstimateInterval& interval, const FormatSettings& settings) {
  // Decimals that give the standard error two significant digits.
  const double se = interval.StandardError;
  int decimals = se > 0 ? 1 - static_cast<int>(std::floor(std::log10(se))) : 4;
  decimals = std::clamp(decimals, 0, 18);
  if (decimals > 0 && std::round(se * std::pow(10.0, decimals)) >= 100) --decimals;
  const std::string number = "%." + std::to_string(decimals) + "f";
  return Format("95%% interval " + number + " to " + number + " (standard error " + number + ")",
                {interval.Low, interval.High, interval.StandardError}, settings);
}

}  // namespace buffon
