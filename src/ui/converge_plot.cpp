#include "ui/converge_plot.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <optional>

#include "report/uncertainty.h"
#include "sim/plotted_drop.h"
#include "ui/canvas.h"

namespace buffon {

namespace {
// Room for the estimate axis's labels on the left and the needle axis's below.
constexpr int kLeftMargin = 38, kRightMargin = 10, kTopMargin = 6, kBottomMargin = 17;
constexpr int kLabelPixels = 10;
// The needle axis reaches at least this far, so that a run's first needles
// do not each take a tenth of the width.
constexpr int64_t kLeastNeedleAxis = 10;
// The estimate axis is pi plus and minus one of these spans: the first that
// holds every estimate shown with a little room. The first needles'
// estimates run to 4, 6 or more; the axis stops at pi +- 1 and clips what
// lies beyond, so that they do not flatten the rest of the run, and
// estimates of fewer than kNeedlesBeforeTheAxisFollows needles choose no
// span once a run has that many.
constexpr double kSpans[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0};
constexpr int64_t kNeedlesBeforeTheAxisFollows = 10;
// The expected band is drawn in dashes of this many pixels, as many apart.
constexpr int kDash = 4;
constexpr QRgb kFrameColour = qRgb(96, 96, 96);

struct Axes {
  QRect area;
  double logMost, low, high;

  int Column(double needles) const {
    const double t = std::log10(std::max(needles, 1.0)) / logMost;
    return area.left() + static_cast<int>(std::lround(std::min(t, 1.0) * (area.width() - 1)));
  }
  // Clipped to the area: an estimate beyond the axis is drawn at its edge.
  int Row(double estimate) const {
    const double t = std::clamp((high - estimate) / (high - low), 0.0, 1.0);
    return area.top() + static_cast<int>(std::lround(t * (area.height() - 1)));
  }
};

double Span(const ConvergeRuns& runs, int64_t most) {
  const int64_t from = std::min(runs.Latest.Needles, kNeedlesBeforeTheAxisFollows);
  double deviation = 0;
  const auto take = [&](const ConvergencePoint& p) {
    if (p.Interval && p.Needles >= from && p.Needles <= most)
      deviation = std::max(deviation, std::abs(p.Interval->Estimate - kPi));
  };
  for (const ConvergencePoint& p : runs.Current) take(p);
  take(runs.Latest);
  for (const auto& run : runs.Previous)
    for (const ConvergencePoint& p : run) take(p);
  for (const double span : kSpans)
    if (deviation * 1.1 <= span) return span;
  return kSpans[std::size(kSpans) - 1];
}

// Calls visit for every row of the series, then the latest figures when
// they are from more needles than its last row.
template <typename Visit>
void ForEachPoint(const std::vector<ConvergencePoint>& series, const ConvergencePoint* latest, Visit visit) {
  for (const ConvergencePoint& p : series) visit(p);
  if (latest && latest->Needles > 0 && (series.empty() || series.back().Needles < latest->Needles)) visit(*latest);
}

// The columns of a series' points, left to right: a point is in the column
// whose centre is nearest on the logarithmic axis. Found by walking the
// columns' first needle counts, since a series' rows only grow, rather than
// by a logarithm for each of its thousands of rows.
class ColumnWalk {
 public:
  explicit ColumnWalk(const Axes& axes) : axes_(axes), next_(axes.area.left() + 1), nextFrom_(From(next_)) {}
  int Of(int64_t needles) {
    while (next_ <= axes_.area.right() && static_cast<double>(needles) >= nextFrom_) nextFrom_ = From(++next_);
    return next_ - 1;
  }

 private:
  double From(int column) const {
    return std::pow(10.0, (column - axes_.area.left() - 0.5) / (axes_.area.width() - 1) * axes_.logMost);
  }
  const Axes& axes_;
  int next_;
  double nextFrom_;
};

// The band of each row over the columns up to the next row's: one column's
// band is that of the last row in it.
void PaintBand(TCanvas& canvas, const Axes& axes, const ConvergeRuns& runs) {
  canvas.SetPenColor(QColor(kPlotBandColour));
  canvas.SetPenWidth(1);
  ColumnWalk columns(axes);
  std::optional<ConvergencePoint> pending;
  int pendingColumn = 0;
  const auto paint = [&](int toColumn) {
    if (!pending || !pending->Interval) return;
    const int top = axes.Row(pending->Interval->High), bottom = axes.Row(pending->Interval->Low);
    for (int x = pendingColumn; x < std::max(toColumn, pendingColumn + 1); ++x) {
      canvas.MoveTo(x, top);
      canvas.LineToEnd(x, bottom);
    }
  };
  ForEachPoint(runs.Current, &runs.Latest, [&](const ConvergencePoint& p) {
    const int column = columns.Of(p.Needles);
    if (pending && pendingColumn != column) paint(column);
    pending = p, pendingColumn = column;
  });
  paint(0);
}

// A run's estimates joined by lines. The rows that fall in one column are
// drawn as the one line from the lowest to the highest of them, joined to
// the last of the column before: thousands of rows cost a few hundred
// lines. The rows before the first crossing have no estimate and leave a gap.
void PaintEstimates(TCanvas& canvas, const Axes& axes, const std::vector<ConvergencePoint>& series,
                    const ConvergencePoint* latest, int64_t most, QRgb colour, int width) {
  canvas.SetPenColor(QColor(colour));
  canvas.SetPenWidth(width);
  ColumnWalk columns(axes);
  struct Column {
    int x, first, last, top, bottom;
  };
  std::optional<Column> column;
  bool joined = false;
  int lastX = 0, lastY = 0;
  const auto flush = [&] {
    if (!column) return;
    if (joined) {
      canvas.MoveTo(lastX, lastY);
      canvas.LineToEnd(column->x, column->first);
    }
    canvas.MoveTo(column->x, column->top);
    canvas.LineToEnd(column->x, column->bottom);
    joined = true, lastX = column->x, lastY = column->last;
    column.reset();
  };
  ForEachPoint(series, latest, [&](const ConvergencePoint& p) {
    if (!p.Interval || p.Needles > most) {
      flush();
      joined = false;
      return;
    }
    const int x = columns.Of(p.Needles), y = axes.Row(p.Interval->Estimate);
    if (column && column->x == x) {
      column->last = y, column->top = std::min(column->top, y), column->bottom = std::max(column->bottom, y);
      return;
    }
    flush();
    column = Column{x, y, y, y, y};
  });
  flush();
}

// Pi's line, and the band a run of the current shape is expected to have
// around it at each column's needles, dashed: the 1/sqrt(n) the current
// run's band follows.
void PaintPi(TCanvas& canvas, const Axes& axes, const ConvergeRuns& runs) {
  canvas.SetPenColor(QColor(kPlotPiColour));
  canvas.SetPenWidth(1);
  const int piRow = axes.Row(kPi);
  canvas.MoveTo(axes.area.left(), piRow);
  canvas.LineToEnd(axes.area.right(), piRow);
  int lastLow = 0, lastHigh = 0;
  for (int x = axes.area.left(); x <= axes.area.right(); ++x) {
    const double t = static_cast<double>(x - axes.area.left()) / (axes.area.width() - 1);
    const auto needles = std::max<int64_t>(1, std::llround(std::pow(10.0, t * axes.logMost)));
    const EstimateInterval expected = PredictedInterval(runs.Spacing, runs.Length, needles);
    const int low = axes.Row(expected.Low), high = axes.Row(expected.High);
    if (x > axes.area.left() && (x - axes.area.left()) / kDash % 2 == 0) {
      canvas.MoveTo(x - 1, lastLow);
      canvas.LineToEnd(x, low);
      canvas.MoveTo(x - 1, lastHigh);
      canvas.LineToEnd(x, high);
    }
    lastLow = low, lastHigh = high;
  }
}

QString Text(const std::string& text) { return QString::fromUtf8(text); }

// The frame, a tick and a label at each power of ten that has room for its
// label, and the estimate axis's ends and pi.
void PaintAxes(TCanvas& canvas, const Axes& axes, int64_t most, const FormatSettings& settings, ConvergeView& view) {
  canvas.SetPenColor(QColor(kFrameColour));
  canvas.SetPenWidth(1);
  const QRect frame = axes.area.adjusted(-1, -1, 1, 1);
  canvas.MoveTo(frame.left(), frame.top());
  canvas.LineTo(frame.right(), frame.top());
  canvas.LineTo(frame.right(), frame.bottom());
  canvas.LineTo(frame.left(), frame.bottom());
  canvas.LineTo(frame.left(), frame.top());
  QFont font = QGuiApplication::font();
  font.setPixelSize(kLabelPixels);
  canvas.SetFont(font);
  int labelsEnd = 0;
  double power = 1;
  for (int i = 0; power <= static_cast<double>(most); ++i, power *= 10) {
    const int x = axes.Column(power);
    canvas.SetPenColor(QColor(kFrameColour));
    canvas.MoveTo(x, frame.bottom());
    canvas.LineToEnd(x, frame.bottom() + 3);
    const QString label = Text(Format("%.0n", {power}, settings));
    const QSize extent = canvas.TextExtent(label);
    // Centred on its tick, or as near as the picture's edges allow.
    const int left = std::clamp(x - extent.width() / 2, 0, canvas.Image().width() - extent.width());
    if (i > 0 && left < labelsEnd + 4) continue;
    canvas.SetPenColor(Qt::black);
    canvas.TextOut(left, frame.bottom() + 3, label);
    view.NeedleLabels << label;
    labelsEnd = left + extent.width();
  }
  const double span = axes.high - kPi;
  const std::string decimals = span >= 1 ? "%.2f" : span >= 0.1 ? "%.3f" : "%.4f";
  const struct {
    double value;
    QString label;
  } marks[] = {{axes.high, Text(Format(decimals, {axes.high}, settings))},
               {kPi, QStringLiteral("\u03c0")},
               {axes.low, Text(Format(decimals, {axes.low}, settings))}};
  for (const auto& mark : marks) {
    const QSize extent = canvas.TextExtent(mark.label);
    const int y = std::clamp(axes.Row(mark.value) - extent.height() / 2, 0, canvas.Image().height() - extent.height());
    canvas.SetPenColor(mark.value == kPi ? QColor(kPlotPiColour) : QColor(Qt::black));
    canvas.TextOut(frame.left() - 3 - extent.width(), y, mark.label);
    view.EstimateLabels << mark.label;
  }
}

// The final estimate of a previous run: its last row's, if a needle crossed.
std::optional<double> FinalEstimate(const std::vector<ConvergencePoint>& run) {
  if (run.empty() || !run.back().Interval) return std::nullopt;
  return run.back().Interval->Estimate;
}
}  // namespace

ConvergeView PaintConvergence(TCanvas& canvas, const ConvergeRuns& runs, const FormatSettings& settings) {
  const QSize size = canvas.Image().size();
  ConvergeView view;
  view.Area =
      QRect(QPoint(kLeftMargin, kTopMargin), QPoint(size.width() - kRightMargin, size.height() - kBottomMargin));
  view.MostNeedles = std::max(kLeastNeedleAxis, runs.Latest.Needles);
  const double span = Span(runs, view.MostNeedles);
  view.Low = kPi - span, view.High = kPi + span;
  const Axes axes{view.Area, std::log10(static_cast<double>(view.MostNeedles)), view.Low, view.High};

  canvas.SetBrushColor(Qt::white);
  canvas.FillRect(0, 0, size.width(), size.height());
  PaintBand(canvas, axes, runs);
  for (const auto& run : runs.Previous)
    PaintEstimates(canvas, axes, run, nullptr, view.MostNeedles, kPlotPreviousColour, 1);
  PaintPi(canvas, axes, runs);
  PaintEstimates(canvas, axes, runs.Current, &runs.Latest, view.MostNeedles, kPlotEstimateColour, 2);
  PaintAxes(canvas, axes, view.MostNeedles, settings, view);
  return view;
}

std::string ConvergeDescription(const ConvergeRuns& runs, const FormatSettings& settings) {
  const auto most = static_cast<double>(std::max(kLeastNeedleAxis, runs.Latest.Needles));
  std::string text = Format("Estimate of pi against needles, 1 to %.0n on a logarithmic scale. ", {most}, settings);
  if (const auto& latest = runs.Latest.Interval) {
    text += Format("Latest estimate %.4f after %.0n needles, ",
                   {latest->Estimate, static_cast<double>(runs.Latest.Needles)}, settings);
    text += UncertaintyText(*latest, settings) + ". ";
  } else {
    text += "No estimate yet. ";
  }
  std::optional<double> lowest, highest;
  for (const auto& run : runs.Previous) {
    if (const auto estimate = FinalEstimate(run)) {
      lowest = std::min(lowest.value_or(*estimate), *estimate);
      highest = std::max(highest.value_or(*estimate), *estimate);
    }
  }
  const auto previous = static_cast<int32_t>(runs.Previous.size());
  if (previous == 0) return text + "No previous runs.";
  text += previous == 1 ? "1 previous run" : Format("%d previous runs", {previous}, settings);
  if (!lowest) return text + ", none with an estimate.";
  return text + Format(", final estimates from %.4f to %.4f.", {*lowest, *highest}, settings);
}

}  // namespace buffon
