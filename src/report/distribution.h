// The distribution page: crossings per needle angle as bars under the sine
// curve, and the table of rows A to G with its sums, probability and second
// estimate of pi. Computed here from the run state; the window draws it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/format.h"
#include "sim/run_state.h"

namespace buffon {

// A bar: in the column variant a line from (Left, Bottom) up to (Left, Top),
// its end point not drawn; in the binned variant the rectangle Left, Top,
// Right, Bottom, filled and outlined.
struct Bar {
  int32_t Left, Top, Right, Bottom;
  bool operator==(const Bar&) const = default;
};

struct CurvePoint {
  int32_t X, Y;
  bool operator==(const CurvePoint&) const = default;
};

struct Distribution {
  bool Binned = false;        // one row per bin of columns
  bool BlackOutline = false;  // binned: bars outlined in black (bins wider than a column), else in teal
  long double BinWidth = 1;   // binned: w, in pixel columns
  int32_t Bins = 0;           // binned: k
  long double Step = 0;       // the angle of one row, in radians
  // One bar and one row per column or bin, each bar drawn before its row is appended.
  std::vector<Bar> Bars;
  std::vector<std::string> Rows;
  // Each row's seven numbers, A to G, as the row shows them without its
  // blanks; only when asked for (the copies and files of the table).
  std::vector<std::array<std::string, 7>> Cells;
  // The sine curve: a move to the first point, then a line to each further one.
  std::vector<CurvePoint> Curve;
  // The closing lines appended before the rebuild stopped, and the error that
  // stopped it, if any.
  std::vector<std::string> ClosingLines;
  std::optional<std::string> Error;
  int32_t SumB = 0, SumC = 0;  // the sums over the rows
  // The second estimate of pi, 2*Sum(C)/Sum(B), once its closing line is in.
  std::optional<long double> Estimate;
};

// The widest row the table can show: six-digit counts, which a run of
// 100,000,000 needles gives, and every real at its widest.
std::string WidestTableRow(const FormatSettings& settings);

// What the chart shows, in words, for assistive technology.
std::string ChartDescription(const Distribution& chart, const FormatSettings& settings);

// What a screen reader is told as the page is turned to: in one sentence
// what the chart shows and the table's estimate of pi, as its last line has it.
std::string PageTurnSentence(const Distribution& chart, const FormatSettings& settings);

// One bar and row per pixel column, or per bin of columns.
enum class ChartVariant { Column, Binned };
// A run of exactly 1000 needles is charted in bins, any other per column.
inline ChartVariant ChartVariantFor(int32_t needleCount) {
  return needleCount == 1000 ? ChartVariant::Binned : ChartVariant::Column;
}

// width and height are Image2's, curveEnd Image1's width (the curve's x runs
// to curveEnd - 1). withCells fills Cells too.
Distribution BuildDistribution(const RunState& run, ChartVariant variant, int32_t width, int32_t height,
                               int32_t curveEnd, const FormatSettings& settings, bool withCells = false);

// The table's rows as tab-separated values: the column letters A to G, then
// one row a line, the numbers as the table shows them.
std::string TableTsv(const Distribution& chart);

// The table's rows as comma-separated values (RFC 4180: a header line of the
// letters A to G, lines ended by CR LF). chart must be built with "." as the
// decimal separator, so that every spreadsheet reads the numbers.
std::string TableCsv(const Distribution& chart);

}  // namespace buffon
