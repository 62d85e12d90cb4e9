// The third page's convergence plot: the estimate of pi against the needles
// on a logarithmic axis, with pi's line, the current run's 95% band, the
// band a run is expected to have, and the session's previous runs in grey,
// painted onto the plot's canvas from the runs' series; and what the plot
// tells assistive technology.
#pragma once

#include <QColor>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "report/format.h"
#include "report/watched_run.h"

namespace buffon {

class TCanvas;

// The current run's estimate, its 95% band, pi's line with the band expected
// around it (dashed), and the previous runs.
inline constexpr QRgb kPlotEstimateColour = qRgb(0, 60, 170);
inline constexpr QRgb kPlotBandColour = qRgb(204, 222, 255);
inline constexpr QRgb kPlotPiColour = qRgb(0, 120, 0);
inline constexpr QRgb kPlotPreviousColour = qRgb(170, 170, 170);

// The runs the plot shows: the current one's series and its figures now
// (drawn as its last point when the series' last row is from fewer
// needles), the previous runs' whole series, oldest first, and the current
// run's shape, whose expected band is drawn.
struct ConvergeRuns {
  const std::vector<ConvergencePoint>& Current;
  ConvergencePoint Latest;
  const std::deque<std::vector<ConvergencePoint>>& Previous;
  int32_t Spacing, Length;
};

// Where the plot put its axes: the plotting area on the canvas, the needles
// at its right end (its left end is 1), the estimates at its bottom and top
// (pi in the middle), and the labels painted, left to right on the needle
// axis, then the estimate axis top to bottom.
struct ConvergeView {
  QRect Area;
  int64_t MostNeedles = 10;
  double Low = 0, High = 0;
  QStringList NeedleLabels, EstimateLabels;
};

// Fills the canvas and paints the plot on it.
ConvergeView PaintConvergence(TCanvas& canvas, const ConvergeRuns& runs, const FormatSettings& settings);

// What the plot shows, in words: the axis, the latest estimate and its
// interval, the lowest and highest final estimate of the previous runs.
std::string ConvergeDescription(const ConvergeRuns& runs, const FormatSettings& settings);

}  // namespace buffon
