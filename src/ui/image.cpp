#include "ui/image.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/accessible.h"

namespace buffon {

TImage::TImage(QWidget* parent) : QWidget(parent) {
  InstallAccessibleControls();
  setFocusPolicy(Qt::NoFocus);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(size());
  return *canvas_;
}

void TImage::MarkDrawn() {
  if (!canvas_) return;
  const QRect r = canvas_->TakeDirty();
  if (!r.isEmpty()) update(r);
}

void TImage::paintEvent(QPaintEvent* event) {
  if (!canvas_) return;
  QPainter painter(this);
  const QRect r = event->rect() & canvas_->Image().rect();
  painter.drawImage(r.topLeft(), canvas_->Image(), r);
}

}  // namespace buffon
