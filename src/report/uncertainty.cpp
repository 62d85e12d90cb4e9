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

// The Wilson score interval of a mean share with the given variance over
// needles, its ends carried to pi = scale / share: the low end of pi first.
std::pair<double, double> WilsonEnds(double share, double variance, double needles, double scale) {
  const double z2 = kZ95 * kZ95;
  const double centre = (share + z2 / (2 * needles)) / (1 + z2 / needles);
  const double half = kZ95 / (1 + z2 / needles) * std::sqrt(variance / needles + z2 / (4 * needles * needles));
  return {scale / (centre + half), scale / (centre - half)};
}

// The expected square of one needle's crossings, in spacings, for needles of
// r = length / spacing: at an angle a needle spans u = r sin(angle) lines and
// crosses floor(u) or floor(u) + 1 of them, so its square is u plus twice
// the sum of (u - j)+ over j = 1, 2, ...; each term averaged over the angle.
double ExpectedSquaredCrossings(double r) {
  double sum = 2 * r / kPi;
  for (int j = 1; j < r; ++j) sum += 2 * (2 / kPi) * (std::sqrt(r * r - double(j) * j) - j * std::acos(j / r));
  return sum;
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
  // pi = 2 L / (K s share), so the share's upper end gives pi's lower one.
  const double scale = 2.0 * run.NeedleLength / (k * run.Spacing);
  const auto [low, high] = WilsonEnds(share, variance, needles, scale);
  interval.Low = std::min(low, interval.Estimate);
  interval.High = std::max(high, interval.Estimate);
  interval.StandardError = (interval.High - interval.Low) / (2 * kZ95);
  return interval;
}

EstimateInterval PredictedInterval(int32_t spacing, int32_t length, int64_t needles) {
  if (spacing <= 0 || length <= 0 || needles <= 0) return {kPi, 0, kPi, kPi};
  const double r = static_cast<double>(length) / spacing;
  const double k = std::max(1.0, std::ceil(r));
  const double mean = 2 * r / kPi;
  const double variance = (ExpectedSquaredCrossings(r) - mean * mean) / (k * k);
  const double scale = 2.0 * length / (k * spacing);
  const auto [low, high] = WilsonEnds(mean / k, variance, static_cast<double>(needles), scale);
  return {kPi, (high - low) / (2 * kZ95), low, high};
}

double PredictedStandardError(int32_t spacing, int32_t length, int64_t needles) {
  return PredictedInterval(spacing, length, needles).StandardError;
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
