// Paints a distribution page onto the chart's canvas: the bars, then the
// curve over them, in the order of the page's arithmetic.
#pragma once

#include <QColor>
#include <QStringList>

#include "report/distribution.h"

namespace buffon {

class TCanvas;

// Fills the canvas, width by height, with background and paints the page on
// it; returns the table's lines: its rows, then its closing lines. The bars
// use whatever pen width the canvas has: 1 on the first chart, the curve's 2
// after it.
QStringList PaintDistribution(TCanvas& canvas, const Distribution& page, QColor background, int width, int height);

}  // namespace buffon
