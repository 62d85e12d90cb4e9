// The image control: a widget that owns a canvas made at the control's size
// on first drawing, keeps that size whatever the control's size becomes later,
// and paints it at its top-left. Before the first drawing the parent shows through.
#pragma once

#include <QWidget>
#include <memory>

#include "ui/canvas.h"

namespace buffon {

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);
  ~TImage() override;

  // Made on first use, at the control's size then.
  TCanvas& Canvas();
  bool HasCanvas() const { return canvas_ != nullptr; }

  // Marks what was drawn since the last call for repainting.
  void MarkDrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace buffon
