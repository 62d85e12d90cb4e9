/*
 * Draws lines, rectangles and text into one 32-bit image and tracks which part of it changed. What
 * is painted takes the pen, brush or font set beforehand, and its bounds go to Touch, which clips
 * them to the image and merges them into a single rectangle. TakeDirty returns that rectangle and
 * starts over, so a second caller would miss changes the first has taken.
 */
#include "ui/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace buffon {

// The white fill is not marked as changed, so TakeDirty stays empty until something is drawn.
TCanvas::TCanvas(QSize size) : image_(size, QImage::Format_RGB32) { image_.fill(Qt::white); }

void TCanvas::CopyFrom(const TCanvas& source) {
  // A deep copy, so the two images share no pixels afterwards.
  image_ = source.image_.copy();
  Touch(image_.rect());
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(image_.rect());
  if (r.isEmpty()) return;
  QPainter painter(&image_);
  painter.fillRect(r, brushColor_);
  Touch(r);
}

// Bresenham's line, pixel by pixel, stopping before the end point; a wider
// pen puts a square of its width, centred on each pixel of the line.
void TCanvas::LineTo(int x, int y) { Line(x, y, false); }

void TCanvas::LineToEnd(int x, int y) { Line(x, y, true); }

void TCanvas::Line(int x, int y, bool withEnd) {
  const int x0 = penX_, y0 = penY_;
  penX_ = x, penY_ = y;
  const QRgb rgb = penColor_.rgb();
  const int w = image_.width(), h = image_.height();
  // Width 3 covers one pixel on each side of the centre; width 2 covers the centre and the pixel
  // before it.
  const int size = std::max(penWidth_, 1), before = size / 2;
  // The pixels found once: scanLine checks the image's sharing at every call.
  auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
  const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  const auto plot = [&](int px, int py) {
    for (int yy = std::max(py - before, 0), yEnd = std::min(py - before + size, h); yy < yEnd; ++yy) {
      QRgb* line = pixels + yy * stride;
      for (int xx = std::max(px - before, 0), xEnd = std::min(px - before + size, w); xx < xEnd; ++xx) line[xx] = rgb;
    }
  };
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  // Both tests below use the error from before the step, so one step can go diagonally. From (0,0)
  // to (3,1) err starts at 2 and the loop plots (0,0), (1,0) and (2,1).
  int err = dx + dy, px = x0, py = y0;
  while (px != x || py != y) {
    plot(px, py);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, px += sx;
    if (e2 <= dx) err += dx, py += sy;
  }
  // A line of no length skips the loop, so this plots its only dot.
  if (withEnd) plot(x, y);
  Touch(QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y)))
            .adjusted(-before, -before, size - before - 1, size - before - 1));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  QPainter painter(&image_);
  const QRect r(QPoint(left, top), QPoint(right - 1, bottom - 1));
  painter.fillRect(r, brushColor_);
  if (penWidth_ <= 1) {
    painter.setPen(penColor_);
    painter.drawRect(r.adjusted(0, 0, -1, -1));  // a width-1 outline on the rectangle's border pixels
  } else {
    painter.setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  // A wide outline spills about half its width outside r; a margin of the full width covers that.
  const int m = penWidth_;
  Touch(r.adjusted(-m, -m, m, m));
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  QPainter painter(&image_);
  painter.setFont(font_);
  painter.setPen(penColor_);
  const QRect box(QPoint(x, y), TextExtent(text));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  Touch(box);
}

QSize TCanvas::TextExtent(const QString& text) const {
  const QFontMetrics metrics(font_);
  return {metrics.horizontalAdvance(text), metrics.height()};
}

QRect TCanvas::TakeDirty() {
  const QRect r = dirty_;
  dirty_ = QRect();
  return r;
}

}  // namespace buffon
