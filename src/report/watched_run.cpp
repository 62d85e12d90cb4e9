#include "report/watched_run.h"

#include <algorithm>
#include <cmath>

namespace buffon {

PlottedDropGeometry WatchedGeometry(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight) {
  // The first page's drop trims Image1 right after its reset, while the run
  // state's spacing is still the reset's 2.
  RunState reset;
  ResetRunState(reset, 0, 0);
  return {spacing / 2.0, length / 2.0, width, TrimmedHeight(imageHeight, reset.Spacing)};
}

bool ConvergencePoint::operator==(const ConvergencePoint& other) const {
  if (Needles != other.Needles || Crossings != other.Crossings) return false;
  if (Interval.has_value() != other.Interval.has_value()) return false;
  return !Interval || (Interval->Estimate == other.Interval->Estimate && Interval->Low == other.Interval->Low &&
                       Interval->High == other.Interval->High);
}

int64_t NextSeriesNeedles(int64_t needles) {
  if (needles < kSeriesEveryNeedleUpTo) return needles + 1;
  // The step of needles on the scale of 1000 x 10^(i / rows a decade), and
  // the next whole count past it; a step shorter than a needle takes one.
  const double step =
      std::floor(std::log10(static_cast<double>(needles) / kSeriesEveryNeedleUpTo) * kSeriesRowsPerDecade) + 1;
  const auto next =
      static_cast<int64_t>(std::ceil(kSeriesEveryNeedleUpTo * std::pow(10.0, step / kSeriesRowsPerDecade)));
  return std::max(next, needles + 1);
}

WatchedRun::WatchedRun(int32_t spacing, int32_t length, int32_t width, int32_t imageHeight, uint32_t generatorState,
                       int64_t needlesKept)
    : geometry_(WatchedGeometry(spacing, length, width, imageHeight)),
      needlesKept_(std::clamp<int64_t>(needlesKept, 0, kWatchedNeedlesKept)) {
  ResetRunState(run_, 0, width);
  run_.Spacing = spacing;
  run_.NeedleLength = length;
  run_.NeedleCount = 0;
  random_.State = generatorState;
}

std::optional<PlottedNeedle> WatchedRun::Drop() {
  if (Full()) return std::nullopt;
  const PlottedNeedle needle = NextPlottedNeedle(run_, random_, geometry_);
  CountPlottedNeedle(run_, needle);
  run_.NeedleCount += 1;
  if (needle.Crossings > 0) ++crossedNeedles_;
  if (Needles() <= needlesKept_) kept_.push_back(needle);
  if (Needles() == nextSeriesRow_) {
    series_.push_back({Needles(), Crossings(), Interval()});
    nextSeriesRow_ = NextSeriesNeedles(Needles());
  }
  return needle;
}

std::vector<ConvergencePoint> WatchedRun::FinishedSeries() const {
  std::vector<ConvergencePoint> series = series_;
  if (Needles() > 0 && (series.empty() || series.back().Needles < Needles())) series.push_back(Latest());
  return series;
}

}  // namespace buffon
