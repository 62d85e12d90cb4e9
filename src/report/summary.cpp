/*
 * Puts a run's counts into the sentences shown for it, filled in by Format under the caller's
 * settings. ResultText and RunDescription both round p to a double before PiEstimate takes 2/p, so
 * equal counts give the same estimate in both.
 */
#include "report/summary.h"

#include <algorithm>

#include "sim/plotted_drop.h"

namespace buffon {

// The crossings come from run but n comes from the caller, so n must be the needles those
// crossings were counted over. With 3 crossings, n = 5 and spacing and length both 20, p prints as
// 0.600 and the estimate as 3.333333.
std::optional<std::string> ResultText(const RunState& run, int32_t n, const FormatSettings& settings) {
  const double p = CrossingProbability(run.Crossings, n, run.Spacing, run.NeedleLength);
  if (p == 0) return std::nullopt;
  return Format(
      "%d of %d lines crossed gridline\r"
      "Probability adjusted for ratio of spacing to needle length = \r"
      "p = %d/%d*%d/%d = %5.3f\r"
      " Estimate of Pi= 2/p= %8.6f",
      {run.Crossings, n, run.Crossings, n, run.Spacing, run.NeedleLength, p, PiEstimate(p)}, settings);
}

std::string NoEstimateText(int32_t n, const FormatSettings& settings) {
  if (n == 1) return "The one needle crossed no gridline, so there is no estimate of Pi yet.";
  return Format("None of the %d needles crossed a gridline, so there is no estimate of Pi yet.", {n}, settings);
}

namespace {
// A count for "%n", which groups reals only; every count is exact as one.
double Grouped(int32_t count) { return static_cast<double>(count); }
}  // namespace

std::string RunDescription(const RunState& run, bool plotted, const FormatSettings& settings) {
  if (!plotted)
    return Format("Blank: the fast drop counts its %d needles without drawing them", {run.NeedleCount}, settings);
  const int32_t drawn = std::min(run.NeedleCount, kPlottedNeedles);
  // When needles were left undrawn, the picture's crossings differ from the run's, so the longer
  // text gives both pairs.
  std::string text =
      drawn == run.NeedleCount
          ? Format("Grid of lines %d pixels apart with %d needles %d pixels long: %d crossings",
                   {run.Spacing, run.NeedleCount, run.NeedleLength, run.Crossings}, settings)
          : Format(
                "Grid of lines %d pixels apart with the first %d of %d needles %d pixels long: the %.0n needles "
                "drawn make %.0n crossings; in all, %.0n crossings of %.0n needles",
                {run.Spacing, drawn, run.NeedleCount, run.NeedleLength, Grouped(drawn), Grouped(run.DrawnCrossings),
                 Grouped(run.Crossings), Grouped(run.NeedleCount)},
                settings);
  // Without needles p would divide by zero, and without crossings 2/p would. The estimate rests on
  // the whole run, not just the drawn needles.
  if (run.NeedleCount > 0 && run.Crossings > 0) {
    const double p = CrossingProbability(run.Crossings, run.NeedleCount, run.Spacing, run.NeedleLength);
    text += Format(", estimate of pi %8.6f", {PiEstimate(p)}, settings);
  }
  return text;
}

std::string RunTimeText(double seconds, const FormatSettings& settings) {
  return Format("Run time: %6.3f seconds", {seconds}, settings);
}

}  // namespace buffon
