// The image control: a widget that owns a canvas of its own pixel size, the
// picture's logical size, which the drops and the chart work from. The
// control shows the canvas at its top-left, scaled by the layout's scale, so
// that a larger layout shows the same picture larger; the canvas is made at
// the logical size on first drawing and keeps that size whatever the
// control's size becomes later. Before the first drawing the parent shows
// through.
#pragma once

#include <QSize>
#include <QWidget>
#include <memory>

#include "ui/canvas.h"

namespace buffon {

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);
  ~TImage() override;

  // Made on first use, at the logical size then.
  TCanvas& Canvas();
  bool HasCanvas() const { return canvas_ != nullptr; }

  // The picture's size in its own pixels: the control's size at the layout's
  // design scale. Setting it resizes the control to it at the current scale.
  QSize LogicalSize() const { return logical_; }
  int LogicalWidth() const { return logical_.width(); }
  int LogicalHeight() const { return logical_.height(); }
  void SetLogicalSize(QSize size);
  void SetLogicalHeight(int height) { SetLogicalSize({logical_.width(), height}); }

  // The layout's text height, which scales the control from its logical size
  // (13: one control pixel a picture pixel). Keeps the control's place.
  void SetTextHeight(int textHeight);

  // Marks what was drawn since the last call for repainting.
  void MarkDrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect ToControl(const QRect& picture) const;

  std::unique_ptr<TCanvas> canvas_;
  QSize logical_;
  int textHeight_;
};

}  // namespace buffon
