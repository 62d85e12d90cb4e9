// The texts a run is taken out of the window as: its table and its result
// report, each from one count of needles (the run's, or during a drop the
// needles dropped so far).
#pragma once

#include <QString>
#include <string>

#include "report/format.h"
#include "report/run_report.h"
#include "sim/run_state.h"

namespace buffon {

// The chart's and the needle picture's sizes in their own pixels, which the
// table's rows are worked out for.
struct ChartSize {
  int Width, Height, PictureWidth;
};

// The table of the run as far as it has been counted; a drop in progress or
// stopped says so in a last line of its own. separator ',' gives CSV, else
// tab-separated values.
std::string TableOfRun(const RunState& counted, const RunSettings& run, ChartSize chart, const FormatSettings& settings,
                       char separator, const char* lineEnd);

// The result, its run time, interval, settings and seed; runTime is the run
// time's caption, used once the run has ended; repeatLink, when given,
// is what repeats the run instead of the desktop's command (a page's link).
QString ResultReport(const RunState& counted, const RunSettings& run, const QString& runTime,
                     const FormatSettings& settings, const QString& repeatLink = QString());

}  // namespace buffon
