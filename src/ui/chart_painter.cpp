/*
 * Draws a computed page back to front, so that the curve covers the bars and both cover the
 * background, and gathers the table's text along the way. The pen and brush it sets stay on the
 * canvas afterwards.
 */
#include "ui/chart_painter.h"

#include <string>

#include "ui/canvas.h"

namespace buffon {

QStringList PaintDistribution(TCanvas& canvas, const Distribution& page, QColor background, int width, int height) {
  canvas.SetBrushColor(background);
  canvas.FillRect(0, 0, width, height);
  const QColor teal(0, 128, 128);
  if (page.Binned) {
    canvas.SetBrushColor(teal);
    canvas.SetPenColor(page.BlackOutline ? QColor(Qt::black) : teal);
  }
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(page.Rows.size() + page.ClosingLines.size()));
  for (size_t i = 0; i < page.Bars.size(); ++i) {
    const Bar& bar = page.Bars[i];
    if (page.Binned) {
      canvas.Rectangle(bar.Left, bar.Top, bar.Right, bar.Bottom);
    } else {
      canvas.MoveTo(bar.Left, bar.Bottom);
      canvas.SetPenColor(teal);
      // The top pixel is left out: at pen width 1, Bottom 100 and Top 40 paint rows 100 to 41.
      canvas.LineTo(bar.Left, bar.Top);
    }
    // Rows beyond the last bar are not listed.
    if (i < page.Rows.size()) lines << QString::fromUtf8(page.Rows[i]);
  }
  if (!page.Curve.empty()) {
    canvas.SetPenColor(Qt::red);
    canvas.SetPenWidth(2);
    canvas.MoveTo(page.Curve.front().X, page.Curve.front().Y);
    for (size_t i = 1; i < page.Curve.size(); ++i) canvas.LineTo(page.Curve[i].X, page.Curve[i].Y);
  }
  for (const std::string& line : page.ClosingLines) lines << QString::fromUtf8(line);
  return lines;
}

}  // namespace buffon
