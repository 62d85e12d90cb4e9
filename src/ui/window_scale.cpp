#include "ui/window_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

#include "ui/image.h"
#include "ui/page_bridge.h"

namespace buffon {

namespace {
// A window manager's frame around a window not yet shown, whose own frame
// is not known: a title bar and thin borders.
constexpr QMargins kLikelyFrame(4, 27, 4, 4);

// The zoom steps, as factors of the screen's own text height.
constexpr double kZoomSteps[] = {0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3, 4};

// Where a window outer pixels long starts when centred on the screen's
// pixels first..last, or at first when it is longer. In 64 bits: a screen
// reported from a scale factor that is no number may span all of int.
int CentredStart(int first, int last, int outer) {
  const int64_t free = int64_t{last} - first + 1 - outer;
  return static_cast<int>(std::clamp<int64_t>(first + std::max<int64_t>(0, free / 2), INT_MIN, INT_MAX));
}

// How far a window from start to end must move to lie within first..last:
// back from the far edge, and from the near one when it is longer.
int MoveWithin(int start, int end, int first, int last) {
  int by = 0;
  if (end > last) by = last - end;
  if (start + by < first) by = first - start;
  return by;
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
  wantedTextHeight_ = screenTextHeight_;
  ScaleTo(std::min(screenTextHeight_, FittingTextHeight()));
}

QRect TWindowScale::AvailableArea() const {
  const QScreen* screen = window_->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The platform's frame once the window is shown; before, a likely one. In a
// browser the window is the page's canvas, with no frame.
QMargins TWindowScale::FrameMargins() const {
  if (WindowIsThePage()) return {};
  if (!window_->isVisible() || !window_->windowHandle()) return kLikelyFrame;
  return window_->windowHandle()->frameMargins();
}

int TWindowScale::LargestTextHeightWithin(QSize area, QMargins frame) const {
  for (int textHeight = kLargestTextHeight; textHeight > kSmallestTextHeight; --textHeight) {
    const QSize outer = design_.RootSize(textHeight).grownBy(frame);
    if (outer.width() <= area.width() && outer.height() <= area.height()) return textHeight;
  }
  return kSmallestTextHeight;
}

// In a browser the screen is the canvas, which is sized to the window: the
// page scrolls to what the browser does not show, and no zoom is too large.
int TWindowScale::FittingTextHeight() const {
  if (WindowIsThePage()) return kLargestTextHeight;
  const QRect area = AvailableArea();
  if (area.isEmpty()) return kLargestTextHeight;
  return LargestTextHeightWithin(area.size(), FrameMargins());
}

void TWindowScale::CentreOnScreen() {
  // In a browser the window is the page's: at its top-left.
  if (WindowIsThePage()) {
    window_->move(0, 0);
    return;
  }
  const QRect area = AvailableArea();
  if (area.isEmpty()) return;
  const QSize outer = LayoutSize().grownBy(FrameMargins());
  window_->move(CentredStart(area.left(), area.right(), outer.width()),
                CentredStart(area.top(), area.bottom(), outer.height()));
}

void TWindowScale::MoveOntoScreen() {
  const QRect area = AvailableArea();
  if (WindowIsThePage() || area.isEmpty()) return;
  const QRect outer(window_->pos(), LayoutSize().grownBy(FrameMargins()));
  const QPoint by(MoveWithin(outer.left(), outer.right(), area.left(), area.right()),
                  MoveWithin(outer.top(), outer.bottom(), area.top(), area.bottom()));
  if (!by.isNull()) window_->move(window_->pos() + by);
}

void TWindowScale::ScaleTo(int textHeight) {
  textHeight_ = textHeight;
  ApplyLayoutProperties(window_, textHeight);
  design_.ScaleTo(textHeight, !filling_);
  for (TImage* picture : pictures_) picture->SetTextHeight(textHeight);
}

void TWindowScale::ApplyTextHeight(int textHeight) {
  if (textHeight != textHeight_) {
    ScaleTo(textHeight);
    if (rescaled_) rescaled_();
  }
  if (filling_) return;
  if (window_->isVisible())
    MoveOntoScreen();
  else
    CentreOnScreen();
}

void TWindowScale::SetZoom(double factor) {
  askedZoom_ = factor;
  wantedTextHeight_ = UsableTextHeight(screenTextHeight_ * factor);
  if (WindowIsThePage() && factor == 1) FitToPageViewport();
  if (!filling_) KeepOnScreen();
}

// A page the browser shows less of than the window (a phone) has the window
// at the largest scale it shows whole, down to half, where the window is
// still read; the steps go on from there.
void TWindowScale::FitToPageViewport() {
  const QSize viewport = PageViewport();
  if (viewport.isEmpty()) return;
  const int smallest = UsableTextHeight(screenTextHeight_ * kZoomSteps[0]);
  const int fitting = std::max(smallest, LargestTextHeightWithin(viewport, QMargins()));
  if (fitting >= wantedTextHeight_) return;
  wantedTextHeight_ = fitting;
  askedZoom_ = static_cast<double>(fitting) / screenTextHeight_;
}

// A zoom the screen holds less of is kept as the scale it got, so that the
// next step down is the one below that; the zoom asked for is kept for a
// screen that holds more.
void TWindowScale::KeepOnScreen() {
  if (filling_) return;
  const int textHeight = std::min(wantedTextHeight_, FittingTextHeight());
  zoom_ = textHeight < wantedTextHeight_ ? static_cast<double>(textHeight) / screenTextHeight_ : askedZoom_;
  ApplyTextHeight(textHeight);
}

// The nearest step beyond the zoom there is, up or down, that changes the
// text height; at the text height's bounds, or the screen's, there is none
// and nothing changes. A full or maximised window has its scale from its size.
void TWindowScale::StepZoom(int direction) {
  if (filling_) return;
  const int fitting = FittingTextHeight();
  const auto changes = [&](double step) {
    return std::min(UsableTextHeight(screenTextHeight_ * step), fitting) != textHeight_;
  };
  if (direction > 0) {
    for (const double step : kZoomSteps)
      if (step > zoom_ && changes(step)) return SetZoom(step);
  } else {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
      if (*it < zoom_ && changes(*it)) return SetZoom(*it);
  }
}

void TWindowScale::SetFilling(bool on) {
  if (on == filling_) return;
  filling_ = on;
  if (on) return FillTo(window_->size());
  // Back at the scale before, resized to it.
  ScaleTo(std::min(wantedTextHeight_, FittingTextHeight()));
  if (rescaled_) rescaled_();
  KeepOnScreen();
}

void TWindowScale::FillTo(QSize size) {
  if (!filling_) return;
  const int textHeight = LargestTextHeightWithin(size, QMargins());
  if (textHeight == textHeight_) return;
  ScaleTo(textHeight);
  if (rescaled_) rescaled_();
}

}  // namespace buffon
