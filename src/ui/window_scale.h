// The window's scale: the screen's own text height, which every place and
// size of the layout grows with, the zoom steps over it, the window kept
// within its screen, and the layout filling a full or maximised window.
#pragma once

#include <QMargins>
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
  // change of the text height.
  TWindowScale(QWidget* window, std::initializer_list<QWidget*> pages, std::vector<TImage*> pictures,
               int screenTextHeight, std::function<void()> rescaled);

  // The layout scaled to factor times the screen's own text height, within
  // the text heights the layout allows and no larger than the screen's
  // available area holds, frame and all; a window not yet shown is centred
  // at its new size, a shown one moved back onto its screen. A full or
  // maximised window keeps the factor for its return. In a browser no zoom
  // is too large, the page scrolling to the window, but the zoom 1 of a page
  // narrower or lower than the window is the largest scale it shows whole,
  // down to 0.5.
  void SetZoom(double factor);
  // The keys' steps: 0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3 and 4, up to the
  // largest scale the screen holds.
  void StepZoom(int direction);
  double Zoom() const { return zoom_; }
  int TextHeight() const { return textHeight_; }
  void CentreOnScreen();
  // Once the window's frame is known, or its screen has changed: the
  // zoom asked for as far as the screen holds it, and the window on it.
  void KeepOnScreen();

  // A full-screen or maximised window: the layout at the largest scale the
  // window holds, centred on it (see LayoutSize); back to the zoom before
  // when it is off again.
  void SetFilling(bool on);
  bool Filling() const { return filling_; }
  // While filling: the layout rescaled to what a window of the new size holds.
  void FillTo(QSize size);
  // The layout's size at the text height there is.
  QSize LayoutSize() const { return design_.RootSize(textHeight_); }

 private:
  void ScaleTo(int textHeight);
  void ApplyTextHeight(int textHeight);
  int LargestTextHeightWithin(QSize area, QMargins frame) const;
  int FittingTextHeight() const;
  void FitToPageViewport();
  QMargins FrameMargins() const;
  QRect AvailableArea() const;
  void MoveOntoScreen();

  QWidget* window_;
  std::vector<TImage*> pictures_;
  std::function<void()> rescaled_;
  DesignLayout design_;
  int screenTextHeight_ = kDesignTextHeight;
  int textHeight_ = kDesignTextHeight;
  // The text height the zoom asks for, kept while the screen holds less.
  int wantedTextHeight_ = kDesignTextHeight;
  double zoom_ = 1, askedZoom_ = 1;
  bool filling_ = false;
};

}  // namespace buffon
