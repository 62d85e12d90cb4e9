// Carries out the layout's settings that Designer has no property for: font
// heights in pixels (negative: the em height) and the platform's colour
// numbers (65536 x blue + 256 x green + red).
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

namespace buffon {

QColor ColorFromNumber(int number);

// The window font's text height the layout was drawn for, at 96 pixels per inch.
inline constexpr int kDesignTextHeight = 13;

// The text heights the layout is scaled to, whatever a screen reports: from
// half the design's, so that every control keeps a size and Image1 its
// columns, to four times it, a window larger than most screens, past which
// the larger fonts are drawn as outlines and a plotted needle's repaint takes
// tens of milliseconds.
inline constexpr int kSmallestTextHeight = 7, kLargestTextHeight = 4 * kDesignTextHeight;

// textHeight brought within those bounds and rounded to a whole pixel.
int UsableTextHeight(double textHeight);

// The window font's text height on this screen: 13 scaled by its logical
// pixels per inch over 96, within those bounds.
int ScreenTextHeight();

// Scales v by textHeight / 13, rounded to the nearest whole pixel.
int ScaleToTextHeight(int v, int textHeight);

// Applies FontHeight, Color and FontColor of root and every widget below it,
// font heights scaled to textHeight.
void ApplyLayoutProperties(QWidget* root, int textHeight = kDesignTextHeight);

// The place and size of every control laid out in absolute coordinates on
// root or on one of the pages below it, and root's own size, as the layout
// has them at its design scale: kept so that the layout can be scaled to a
// text height, and again to another.
class DesignLayout {
 public:
  DesignLayout() = default;
  DesignLayout(QWidget* root, std::initializer_list<QWidget*> pages);
  // Places and sizes every control scaled to textHeight, and root too unless
  // it keeps a size of its own (full screen).
  void ScaleTo(int textHeight, bool resizeRoot = true) const;
  // Root's size scaled to textHeight.
  QSize RootSize(int textHeight) const;

 private:
  QWidget* root_ = nullptr;
  QSize rootSize_;
  std::vector<std::pair<QPointer<QWidget>, QRect>> placed_;
};

}  // namespace buffon
