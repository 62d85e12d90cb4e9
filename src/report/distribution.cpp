/*
 * Turns a run's per-column counts of drops and crossings into the bars, text rows, curve points
 * and closing lines of a Distribution. BuildDistribution sets the scale factor and lets a Page
 * append to the result in a fixed order: rows and bars, then the curve, then the closing lines,
 * which divide the sums the rows have built up. A FloatError ends the build at that point, and
 * what was appended before it stays in the result beside the error text. The functions after it
 * only read a built Distribution and put it into words or separated values.
 */
#include "report/distribution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "report/checked_math.h"

namespace buffon {

namespace {

using Real = long double;  // the page computes with a 64-bit mantissa
constexpr Real kPi = std::numbers::pi_v<long double>;
// Seven directives for the columns A to G, in the order Row passes them. B and C must be integers
// and the others reals, or Format throws.
constexpr const char* kRowFormat = "%5.1f     %5.5d   %5d    %6.4f   %6.4f    %6.4f  %6.4f";

// Truncated toward zero, kept within 32 bits.
int32_t Trunc(Real x) {
  // Clamping comes before the cast because converting a real outside the 32-bit range to an
  // integer is undefined. 2.9 gives 2 and -2.9 gives -2.
  constexpr Real lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(std::clamp(x, lo, hi)));
}

// An index outside the table counts as 0, so a chart wider than the table gets empty columns
// rather than a read past its end.
int32_t At(const std::vector<int32_t>& table, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : 0;
}

struct Page {
  const RunState& run;
  int32_t width, height;
  const FormatSettings& settings;
  bool withCells;
  Distribution& out;
  // r is spacing over needle length, set before any row is built; it scales crossings to those of
  // a needle as long as the spacing. f is the running sum of D times Step, the area under column D
  // so far.
  Real r = 0, f = 0;
  int32_t sumB = 0, sumC = 0;

  void Row(Real a, int64_t b, int32_t c, Real d, Real e, Real g) {
    sumB += static_cast<int32_t>(b);
    sumC += c;
    // The sums are copied out on every row, so a build that stops early still reports those of the
    // rows it made.
    out.SumB = sumB;
    out.SumC = sumC;
    f += d * out.Step;
    out.Rows.push_back(Format(kRowFormat, {a, b, c, d, e, f, g}, settings));
    // The same precisions as kRowFormat but no widths, so no blanks. A change to one format has to
    // be made in the other too.
    if (withCells)
      out.Cells.push_back({Format("%.1f", {a}, settings), Format("%.5d", {b}, settings), Format("%d", {c}, settings),
                           Format("%.4f", {d}, settings), Format("%.4f", {e}, settings), Format("%.4f", {f}, settings),
                           Format("%.4f", {g}, settings)});
  }

  void ColumnRows() {
    const int32_t n = run.NeedleCount;
    for (int32_t i = 0; i < width; ++i) {
      const int32_t crossings = At(run.ColCrossings, i), drops = At(run.ColDrops, i);
      const Real adjusted = crossings * r;
      // Testing crossings first keeps a column with neither crossings nor drops from dividing by
      // zero drops.
      const Real d = crossings == 0 ? 0 : CheckedDivide(adjusted, drops);
      const Real q = CheckedDivide(adjusted, n);
      // With drops spread evenly, each column gets about n / width of them, so the bar rises about
      // D * height and can be compared with the sine curve. For width * height = 60000, 30
      // adjusted crossings of 10000 needles give a bar of 180 pixels.
      out.Bars.push_back({i, height - Trunc(static_cast<int32_t>(width * height) * q), i, height});
      const Real angle = i * out.Step;
      // Only the B shown is truncated here; D uses the untruncated value. G, 1 - cos(angle), is
      // the integral of the sine from 0 to the angle, which F approaches if D follows the sine.
      Row(angle * 180 / kPi, static_cast<int64_t>(std::trunc(adjusted)), drops, d, std::sin(angle),
          1 - std::cos(CheckedDivide(i * kPi, width)));
    }
  }

  void BinnedRows() {
    const int32_t n = run.NeedleCount;
    Real& w = out.BinWidth;
    w = static_cast<Real>(width / n);
    if (w == 0) w = 1.0L;
    // An integer quotient below 10 means fewer than ten needles per column. For n = 1000 and width
    // = 400, width / n is 0, so w starts at 1; n / width is 2, so w becomes 10000 / 400 = 25,
    // which makes 16 bins.
    if (n / width < 10) w = CheckedDivide(static_cast<Real>(n * 10), width);
    out.Bins = Trunc(CheckedDivide(width, w));
    out.Step = CheckedDivide(kPi, out.Bins);
    out.BlackOutline = w > 1;
    const int32_t k = out.Bins;
    for (int32_t i = 0; i < k; ++i) {
      int32_t crossings = 0, drops = 0;
      // Each bin ends at the truncated edge where the next begins, so no column is counted twice
      // or skipped between bins when w is fractional. With w = 24.39 the first bins take columns 0
      // to 23, 24 to 47 and 48 to 72.
      for (int32_t col = Trunc(w * i), end = Trunc(w * (i + 1)); col < end; ++col) {
        crossings += At(run.ColCrossings, col);
        drops += At(run.ColDrops, col);
      }
      const auto b = static_cast<int64_t>(std::trunc(crossings * r));
      const Real d = b == 0 ? 0 : CheckedDivide(b, drops);
      const Real q = CheckedDivide(b, n);
      // Dividing by w spreads the bin's share over its columns, which keeps the bars on the scale
      // of the curve.
      out.Bars.push_back({Trunc(w * i), height - Trunc(CheckedDivide(static_cast<int32_t>(width * height) * q, w)),
                          Trunc(w * (i + 1)), height});
      // A row stands for the middle of its bin: with 16 bins the step is 11.25 degrees and the
      // first row shows 5.6.
      const Real centre = i * out.Step + out.Step / 2;
      Row(centre * 180 / kPi, b, drops, d, std::sin(centre), 1 - std::cos(CheckedDivide(i, k) * kPi + out.Step / 2));
    }
  }

  // Y grows downward, so 1 - sin puts the peak, at x = width / 2, on the top edge. The angle is
  // scaled by width, while curveEnd only decides where the points stop.
  void Curve(int32_t curveEnd) {
    out.Curve.push_back({0, height});
    for (int32_t x = 1; x < curveEnd; ++x)
      out.Curve.push_back({x, Trunc((1 - std::sin(CheckedDivide(x * kPi, width))) * height)});
  }

  void ClosingLines() {
    out.ClosingLines.push_back(
        Format("Sums %8.0n  %9.0n    ", {static_cast<Real>(sumB), static_cast<Real>(sumC)}, settings));
    // Each division comes after the line before it is stored, so a failing one leaves the earlier
    // lines in place and Estimate empty.
    const Real probability = CheckedDivide(sumB, sumC);
    out.ClosingLines.push_back(Format(out.Binned ? "Probability of crossing: Sum(B)/Sum(C)= %6.3f"
                                                 : "P=Probability of crossing =Sum(B)/Sum(C) = %6.3f",
                                      {probability}, settings));
    // For a needle as long as the spacing the crossing probability is 2 / pi, hence 2 / P. Sums of
    // 637 and 1000 give P = 0.637 and an estimate of 3.1397.
    const Real estimate = CheckedDivide(2 * sumC, sumB);
    out.ClosingLines.push_back(
        Format(out.Binned ? "Estimate of Pi: 2*Sum(C)/Sum(B)= %6.4f " : "Estimate of Pi = 2/P = %6.4f ", {estimate},
               settings));
    out.Estimate = estimate;
  }
};

}  // namespace

Distribution BuildDistribution(const RunState& run, ChartVariant variant, int32_t width, int32_t height,
                               int32_t curveEnd, const FormatSettings& settings, bool withCells) {
  Distribution out;
  out.Binned = variant == ChartVariant::Binned;
  Page page{run, width, height, settings, withCells, out};
  try {
    page.r = CheckedDivide(run.Spacing, run.NeedleLength);
    if (out.Binned) {
      page.BinnedRows();
    } else {
      // The column variant knows its step beforehand; BinnedRows sets its own once it has the
      // number of bins.
      out.Step = CheckedDivide(kPi, width);
      page.ColumnRows();
    }
    page.Curve(curveEnd);
    page.ClosingLines();
  } catch (const FloatError& e) {
    out.Error = e.what();
  }
  return out;
}

std::string WidestTableRow(const FormatSettings& settings) {
  return Format(kRowFormat, {179.5, int64_t{999999}, 999999, 9.9999, 9.9999, 9.9999, 9.9999}, settings);
}

std::string ChartDescription(const Distribution& chart, const FormatSettings& settings) {
  const std::string rows = chart.Binned
                               ? Format("in %d bins of columns", {chart.Bins}, settings)
                               : Format("in %d pixel columns", {static_cast<int32_t>(chart.Rows.size())}, settings);
  return "Adjusted crossings per needle angle " + rows + ", under the sine curve; " +
         Format("Sum(B) %d, Sum(C) %d", {chart.SumB, chart.SumC}, settings);
}

std::string PageTurnSentence(const Distribution& chart, const FormatSettings& settings) {
  const std::string rows = chart.Binned
                               ? Format("in %d bins of columns", {chart.Bins}, settings)
                               : Format("in %d pixel columns", {static_cast<int32_t>(chart.Rows.size())}, settings);
  const std::string shows = "The chart shows the adjusted crossings per needle angle " + rows + " under the sine curve";
  if (!chart.Estimate) return shows + "; the table has no estimate of pi.";
  std::string estimate = Format("%6.4f", {*chart.Estimate}, settings);
  // A number with four decimals fills the six places, so blanks to strip come only with shorter
  // text such as NAN.
  estimate.erase(0, estimate.find_first_not_of(' '));
  return shows + ", and the table estimates pi at " + estimate + ".";
}

namespace {
// Ends every line with lineEnd, the last one included. Cells is filled only when the build was
// asked for it; otherwise the result is the header alone.
std::string Joined(const Distribution& chart, char separator, const char* lineEnd) {
  std::string out;
  const auto line = [&](const auto& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) out += separator;
      out += cells[i];
    }
    out += lineEnd;
  };
  line(std::array<std::string, 7>{"A", "B", "C", "D", "E", "F", "G"});
  for (const auto& cells : chart.Cells) line(cells);
  return out;
}
}  // namespace

std::string TableTsv(const Distribution& chart) { return Joined(chart, '\t', "\n"); }

// No number holds a comma, a quote or a line end, so no field needs quotes.
std::string TableCsv(const Distribution& chart) { return Joined(chart, ',', "\r\n"); }

}  // namespace buffon
