// The window's scale: the screen's own text height, which every place and
// size of the layout grows with, the zoom steps over it, and the window's
// place centred on the screen.
#pragma once

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ui/layout_properties.h"

namespace buffon {

class TImage;

class TWindowScale {
 public:
  // window: the layout's root, with its pages; pictures keep their own pixels
  // and are shown scaled. screenTextHeight: the window font's text height on
  // the screen, within 7 to 52; 0 measures it. rescaled runs after each
  // change of the text height by a zoom.
  TWindowScale(QWidget* window, std::initializer_list<QWidget*> pages, std::vector<TImage*> pictures,
               int screenTextHeight, std::function<void()> rescaled);

  // The layout scaled to factor times the screen's own text height, within
  // the text heights the layout allows; a window not yet shown is centred
  // at its new size.
  void SetZoom(double factor);
  // The keys' steps: 0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3 and 4.
  void StepZoom(int direction);
  double Zoom() const { return zoom_; }
  int TextHeight() const { return textHeight_; }
  void CentreOnScreen();

 private:
  void ScaleTo(int textHeight);

  QWidget* window_;
  std::vector<TImage*> pictures_;
  std::function<void()> rescaled_;
  DesignLayout design_;
  int screenTextHeight_ = kDesignTextHeight;
  int textHeight_ = kDesignTextHeight;
  double zoom_ = 1;
};

}  // namespace buffon
