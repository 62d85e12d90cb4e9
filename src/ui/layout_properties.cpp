#include "ui/layout_properties.h"

#include <QVariant>

namespace buffon {

QColor ColorFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

namespace {
void Apply(QWidget* w) {
  if (const QVariant height = w->property("FontHeight"); height.isValid()) {
    QFont font = w->font();
    font.setPixelSize(std::abs(height.toInt()));
    w->setFont(font);
  }
  if (const QVariant color = w->property("Color"); color.isValid()) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, ColorFromNumber(color.toInt()));
    w->setPalette(palette);
  }
  if (const QVariant color = w->property("FontColor"); color.isValid()) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, ColorFromNumber(color.toInt()));
    palette.setColor(QPalette::Text, ColorFromNumber(color.toInt()));
    w->setPalette(palette);
  }
}
}  // namespace

void ApplyLayoutProperties(QWidget* root) {
  Apply(root);
  for (QWidget* w : root->findChildren<QWidget*>()) Apply(w);
}

}  // namespace buffon
