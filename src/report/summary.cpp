#include "report/summary.h"

namespace buffon {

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

std::string RunDescription(const RunState& run, const FormatSettings& settings) {
  std::string text = Format("%d needles on lines %d pixels apart, %d pixels long: %d crossings",
                            {run.NeedleCount, run.Spacing, run.NeedleLength, run.Crossings}, settings);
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
