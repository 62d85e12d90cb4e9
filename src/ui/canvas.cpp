#include "ui/canvas.h"

#include <QPainter>
#include <cstdlib>

namespace buffon {

TCanvas::TCanvas(QSize size) : image_(size, QImage::Format_RGB32) { image_.fill(Qt::white); }

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(image_.rect());
  if (r.isEmpty()) return;
  QPainter painter(&image_);
  painter.fillRect(r, brushColor_);
  Touch(r);
}

void TCanvas::LineTo(int x, int y) {
  const int x0 = penX_, y0 = penY_;
  penX_ = x, penY_ = y;
  if (penWidth_ <= 1) {
    // Bresenham's line, pixel by pixel, stopping before the end point.
    const QRgb rgb = penColor_.rgb();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    const int w = image_.width(), h = image_.height();
    int err = dx + dy, px = x0, py = y0;
    while (px != x || py != y) {
      if (px >= 0 && px < w && py >= 0 && py < h) reinterpret_cast<QRgb*>(image_.scanLine(py))[px] = rgb;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, px += sx;
      if (e2 <= dx) err += dx, py += sy;
    }
    Touch(QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y))));
    return;
  }
  if (x == x0 && y == y0) return;
  QPainter painter(&image_);
  painter.setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawLine(x0, y0, x, y);
  const int m = penWidth_;
  Touch(
      QRect(QPoint(std::min(x0, x), std::min(y0, y)), QPoint(std::max(x0, x), std::max(y0, y))).adjusted(-m, -m, m, m));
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
  const int m = penWidth_;
  Touch(r.adjusted(-m, -m, m, m));
}

QRect TCanvas::TakeDirty() {
  const QRect r = dirty_;
  dirty_ = QRect();
  return r;
}

}  // namespace buffon
