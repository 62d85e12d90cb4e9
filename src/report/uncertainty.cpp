#include "report/uncertainty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "report/summary.h"
#include "sim/plotted_drop.h"

namespace buffon {

namespace {
// The 97.5th percentile of the standard normal distribution.
constexpr double kZ95 = 1.959963984540054;

// The most lines one needle crosses.
int64_t MostCrossings(int32_t spacing, int32_t length) {
  return std::max<int64_t>(1, (int64_t{length} + spacing - 1) / spacing);
}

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

// The Wilson score interval of a mean share of lines crossed, from n
// needles whose share has the given variance, carried to pi = scale / share
// around interval.Estimate.
void ShareInterval(EstimateInterval& interval, double share, double variance, double needles, double scale) {
  const double z2 = kZ95 * kZ95;
  const double centre = (share + z2 / (2 * needles)) / (1 + z2 / needles);
  const double half = kZ95 / (1 + z2 / needles) * std::sqrt(variance / needles + z2 / (4 * needles * needles));
  // The share's upper end gives pi's lower one.
  interval.Low = std::min(scale / (centre + half), interval.Estimate);
  interval.High = std::max(scale / (centre - half), interval.Estimate);
  interval.StandardError = (interval.High - interval.Low) / (2 * kZ95);
}

// The mean and the mean square of the lines a needle of length crosses on
// lines spacing apart, over the uniform angles of a true drop: at an angle
// where the needle spans m = (length / spacing) sin(angle) spacings it
// crosses floor(m) or floor(m) + 1 lines, their mean m, their mean square
// m + 2 x the sum over j >= 1 of (m - j)+, whose mean over the angles is
// (2 / pi) (sqrt(r^2 - j^2) - j (pi/2 - asin(j / r))) for r = length / spacing.
std::pair<double, double> TrueCrossingMoments(int32_t spacing, int32_t length) {
  const double r = static_cast<double>(length) / spacing;
  const double mean = 2 * r / kPi;
  double square = mean;
  for (int j = 1; j < r; ++j) square += 2 * (2 / kPi) * (std::sqrt(r * r - j * j) - j * (kPi / 2 - std::asin(j / r)));
  return {mean, square};
}
}  // namespace

std::optional<EstimateInterval> EstimateUncertainty(const RunState& run) {
  const int64_t n = run.NeedleCount, c = run.Crossings;
  if (n <= 0 || c <= 0 || run.Spacing <= 0 || run.NeedleLength <= 0) return std::nullopt;
  const double p = CrossingProbability(run.Crossings, run.NeedleCount, run.Spacing, run.NeedleLength);
  EstimateInterval interval;
  interval.Estimate = static_cast<double>(PiEstimate(p));
  const int64_t most = MostCrossings(run.Spacing, run.NeedleLength);
  const double needles = static_cast<double>(n), k = static_cast<double>(most);
  // n^2 times the variance of one needle's crossings, exact in integers; it
  // cannot be negative, since each column's share is at least c^2 / m.
  const int64_t spread = n * SumOfSquaredCrossings(run) - c * c;
  const double variance = static_cast<double>(spread > 0 ? spread : 0) / (needles * needles) / (k * k);
  const double share = static_cast<double>(c) / needles / k;
  ShareInterval(interval, share, variance, needles, 2.0 * run.NeedleLength / (k * run.Spacing));
  return interval;
}

double PredictedStandardError(int32_t spacing, int32_t length, int64_t needles) {
  if (needles <= 0 || spacing <= 0 || length <= 0) return 0;
  const auto [mean, square] = TrueCrossingMoments(spacing, length);
  const double k = static_cast<double>(MostCrossings(spacing, length));
  EstimateInterval interval;
  interval.Estimate = kPi;
  ShareInterval(interval, mean / k, std::max(0.0, square - mean * mean) / (k * k), static_cast<double>(needles),
                2.0 * length / (k * spacing));
  return interval.StandardError;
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
