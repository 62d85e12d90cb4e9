/*
 * Scales a window laid out at a fixed design size, and turns the numbers held in its widgets'
 * properties into fonts and palettes. A DesignLayout records geometry when constructed, so it has
 * to be built while the widgets still stand at their design places. Scaling and fonts both start
 * from those stored design values rather than the current ones, so going from one text height to
 * another adds up no rounding errors.
 */
#include "ui/layout_properties.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <cmath>

namespace buffon {

// Red is the lowest byte: 255 gives pure red, 65280 pure green. Bits above the third byte are
// dropped.
QColor ColorFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

int UsableTextHeight(double textHeight) {
  // Bounded before it is rounded, so that no height (nor a missing one) can overflow.
  if (!(textHeight >= kSmallestTextHeight)) return kSmallestTextHeight;
  if (textHeight >= kLargestTextHeight) return kLargestTextHeight;
  return static_cast<int>(std::lround(textHeight));
}

int ScreenTextHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the result is the design height; at 144 dots per inch, 13 * 144 / 96 = 19.5
  // becomes 20.
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return UsableTextHeight(kDesignTextHeight * dpi / 96.0);
}

int ScaleToTextHeight(int v, int textHeight) {
  return static_cast<int>(std::lround(static_cast<double>(v) * textHeight / kDesignTextHeight));
}

DesignLayout::DesignLayout(QWidget* root, std::initializer_list<QWidget*> pages)
    : root_(root), rootSize_(root->size()) {
  for (QWidget* parent : pages)
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      placed_.emplace_back(w, w->geometry());
  for (QWidget* w : root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) placed_.emplace_back(w, w->geometry());
}

QSize DesignLayout::RootSize(int textHeight) const {
  return {ScaleToTextHeight(rootSize_.width(), textHeight), ScaleToTextHeight(rootSize_.height(), textHeight)};
}

void DesignLayout::ScaleTo(int textHeight, bool resizeRoot) const {
  if (!root_) return;
  for (const auto& [w, g] : placed_) {
    // The QPointer turns null once its widget is deleted.
    if (!w) continue;
    w->setGeometry(ScaleToTextHeight(g.x(), textHeight), ScaleToTextHeight(g.y(), textHeight),
                   ScaleToTextHeight(g.width(), textHeight), ScaleToTextHeight(g.height(), textHeight));
  }
  if (resizeRoot) root_->resize(RootSize(textHeight));
}

namespace {
void Apply(QWidget* w, int textHeight) {
  // Controls that draw parts of their own size beside their text are told
  // the text height, to grow those parts with it.
  if (w->metaObject()->indexOfProperty("TextHeight") >= 0) w->setProperty("TextHeight", textHeight);
  if (const QVariant height = w->property("FontHeight"); height.isValid()) {
    QFont font = w->font();
    // The sign is dropped: -13 at text height 26 gives 26 pixels.
    font.setPixelSize(ScaleToTextHeight(std::abs(height.toInt()), textHeight));
    w->setFont(font);
  }
  if (const QVariant color = w->property("Color"); color.isValid()) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, ColorFromNumber(color.toInt()));
    w->setPalette(palette);
  }
  if (const QVariant color = w->property("FontColor"); color.isValid()) {
    // Fetched afresh, so that a Base colour set just above is kept.
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, ColorFromNumber(color.toInt()));
    palette.setColor(QPalette::Text, ColorFromNumber(color.toInt()));
    w->setPalette(palette);
  }
}
}  // namespace

void ApplyLayoutProperties(QWidget* root, int textHeight) {
  Apply(root, textHeight);
  for (QWidget* w : root->findChildren<QWidget*>()) Apply(w, textHeight);
}

}  // namespace buffon
