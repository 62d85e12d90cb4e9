#include "ui/image.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "ui/layout_properties.h"

namespace buffon {

TImage::TImage(QWidget* parent) : QWidget(parent), textHeight_(kDesignTextHeight) { setFocusPolicy(Qt::NoFocus); }

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(logical_.isValid() ? logical_ : size());
  return *canvas_;
}

void TImage::SetLogicalSize(QSize size) {
  logical_ = size;
  resize(ScaleToTextHeight(size.width(), textHeight_), ScaleToTextHeight(size.height(), textHeight_));
}

void TImage::SetTextHeight(int textHeight) {
  textHeight_ = textHeight;
  if (!logical_.isValid()) logical_ = size();
  SetLogicalSize(logical_);
  update();
}

// A rectangle of picture pixels as the control pixels it is painted on, whole
// pixels outward.
QRect TImage::ToControl(const QRect& picture) const {
  if (textHeight_ == kDesignTextHeight) return picture;
  const double s = static_cast<double>(textHeight_) / kDesignTextHeight;
  const int left = static_cast<int>(std::floor(picture.left() * s));
  const int top = static_cast<int>(std::floor(picture.top() * s));
  const int right = static_cast<int>(std::ceil((picture.right() + 1) * s));
  const int bottom = static_cast<int>(std::ceil((picture.bottom() + 1) * s));
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TImage::MarkDrawn() {
  if (!canvas_) return;
  const QRect r = canvas_->TakeDirty();
  if (!r.isEmpty()) update(ToControl(r));
}

void TImage::paintEvent(QPaintEvent* event) {
  if (!canvas_) return;
  QPainter painter(this);
  const QImage& image = canvas_->Image();
  if (textHeight_ == kDesignTextHeight) {
    const QRect r = event->rect() & image.rect();
    painter.drawImage(r.topLeft(), image, r);
    return;
  }
  // Scaled: by a whole factor each picture pixel becomes a square of control
  // pixels, so that a one-pixel line stays sharp; by any other, the pixels
  // are blended, so that the lines keep one width instead of alternating.
  const double s = static_cast<double>(textHeight_) / kDesignTextHeight;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, textHeight_ % kDesignTextHeight != 0);
  painter.setClipRect(event->rect());
  painter.drawImage(QRectF(0, 0, image.width() * s, image.height() * s), image);
}

}  // namespace buffon
