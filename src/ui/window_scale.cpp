#include "ui/window_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

#include "ui/image.h"
#include "ui/page_bridge.h"

namespace buffon {

namespace {
// The outer size the window is centred by.
constexpr int kOuterWidth = 800, kOuterHeight = 600;

// The zoom steps, as factors of the screen's own text height.
constexpr double kZoomSteps[] = {0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3, 4};

// Where a window outer pixels long starts when centred on the screen's
// pixels first..last, or at first when it is longer. In 64 bits: a screen
// reported from a scale factor that is no number may span all of int.
int CentredStart(int first, int last, int outer) {
  const int64_t free = int64_t{last} - first + 1 - outer;
  return static_cast<int>(std::clamp<int64_t>(first + std::max<int64_t>(0, free / 2), INT_MIN, INT_MAX));
}
}  // namespace

TWindowScale::TWindowScale(QWidget* window, std::initializer_list<QWidget*> pages, std::vector<TImage*> pictures,
                           int screenTextHeight, std::function<void()> rescaled)
    : window_(window),
      pictures_(std::move(pictures)),
      rescaled_(std::move(rescaled)),
      design_(window, pages),
      screenTextHeight_(screenTextHeight > 0 ? UsableTextHeight(screenTextHeight) : ScreenTextHeight()) {
  // On a screen of another pixel density, or zoomed, every place and size
  // grows with the text. The pictures keep their own pixels, the sizes the
  // drops and the chart work from, and are shown scaled.
  for (TImage* picture : pictures_) picture->SetLogicalSize(picture->size());
  ScaleTo(screenTextHeight_);
}

void TWindowScale::CentreOnScreen() {
  // In a browser the window is the page's: at its top-left.
  if (WindowIsThePage()) {
    window_->move(0, 0);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    const int outerWidth = ScaleToTextHeight(kOuterWidth, textHeight_);
    const int outerHeight = ScaleToTextHeight(kOuterHeight, textHeight_);
    window_->move(CentredStart(s.left(), s.right(), outerWidth), CentredStart(s.top(), s.bottom(), outerHeight));
  }
}

void TWindowScale::ScaleTo(int textHeight) {
  textHeight_ = textHeight;
  ApplyLayoutProperties(window_, textHeight);
  design_.ScaleTo(textHeight);
  for (TImage* picture : pictures_) picture->SetTextHeight(textHeight);
}

void TWindowScale::SetZoom(double factor) {
  zoom_ = factor;
  const int textHeight = UsableTextHeight(screenTextHeight_ * factor);
  if (textHeight == textHeight_) return;
  ScaleTo(textHeight);
  if (rescaled_) rescaled_();
  if (!window_->isVisible()) CentreOnScreen();
}

// The nearest step beyond the zoom there is, up or down, that changes the
// text height; at the text height's bounds there is none and nothing changes.
void TWindowScale::StepZoom(int direction) {
  const auto changes = [this](double step) { return UsableTextHeight(screenTextHeight_ * step) != textHeight_; };
  if (direction > 0) {
    for (const double step : kZoomSteps)
      if (step > zoom_ && changes(step)) return SetZoom(step);
  } else {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
      if (*it < zoom_ && changes(*it)) return SetZoom(*it);
  }
}

}  // namespace buffon
