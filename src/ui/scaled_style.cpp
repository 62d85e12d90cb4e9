#include "ui/scaled_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <cmath>

#include "ui/layout_properties.h"

namespace buffon {

namespace {
// The density the styles draw their parts for at their own size.
constexpr double kStyleDpi = 96;

bool IsScaled(QStyle::PixelMetric metric) {
  switch (metric) {
    case QStyle::PM_ExclusiveIndicatorWidth:
    case QStyle::PM_ExclusiveIndicatorHeight:
    case QStyle::PM_IndicatorWidth:
    case QStyle::PM_IndicatorHeight:
    case QStyle::PM_RadioButtonLabelSpacing:
    case QStyle::PM_CheckBoxLabelSpacing:
      return true;
    default:
      return false;
  }
}
}  // namespace

TScaledStyle::TScaledStyle() : QProxyStyle(nullptr) {}

int TScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  return IsScaled(metric) ? static_cast<int>(std::lround(base * scale_)) : base;
}

namespace {
// v scaled, rounded to the nearest whole pixel.
int Scaled(int v, double scale) { return static_cast<int>(std::lround(v * scale)); }
}  // namespace

// A spin box's parts where the style puts them on the box at its design size,
// scaled: the buttons grow with the layout as a whole, whatever rule the
// style sizes them by. Hit tests ask for the parts through this style too.
QRect TScaledStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                   const QWidget* widget) const {
  const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
  if (control != CC_SpinBox || !spin || scale_ == 1) return QProxyStyle::subControlRect(control, option, part, widget);
  const QRect box = spin->rect;
  QStyleOptionSpinBox design(*spin);
  design.rect = QRect(0, 0, Scaled(box.width(), 1 / scale_), Scaled(box.height(), 1 / scale_));
  const QRect r = QProxyStyle::subControlRect(control, &design, part, widget);
  if (r.isEmpty()) return r;
  // Edges on the design box's edges stay on the box's own.
  const auto x = [&](int v) { return v >= design.rect.width() ? box.width() : Scaled(v, scale_); };
  const auto y = [&](int v) { return v >= design.rect.height() ? box.height() : Scaled(v, scale_); };
  return QRect(QPoint(x(r.left()), y(r.top())), QPoint(x(r.right() + 1) - 1, y(r.bottom() + 1) - 1))
      .translated(box.topLeft());
}

// The styles draw a spin box's arrows at one size whatever its buttons':
// the box is drawn without them, and they are drawn here, as large as its
// buttons.
void TScaledStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
  const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
  if (control != CC_SpinBox || !spin || spin->buttonSymbols != QAbstractSpinBox::UpDownArrows)
    return QProxyStyle::drawComplexControl(control, option, painter, widget);
  QStyleOptionSpinBox box(*spin);
  box.buttonSymbols = QAbstractSpinBox::NoButtons;
  QProxyStyle::drawComplexControl(control, &box, painter, widget);
  for (const SubControl part : {SC_SpinBoxUp, SC_SpinBoxDown}) DrawArrow(*spin, part, painter, widget);
}

void TScaledStyle::DrawArrow(const QStyleOptionSpinBox& spin, SubControl part, QPainter* painter,
                             const QWidget* widget) const {
  const QRectF button = subControlRect(CC_SpinBox, &spin, part, widget);
  if (button.isEmpty()) return;
  const bool up = part == SC_SpinBoxUp;
  const bool enabled = (spin.state & State_Enabled) &&
                       (spin.stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled));
  // As wide as half the button, half as high as wide, on the button's centre.
  const double width = std::min(button.width() / 2, 2 * (button.height() - 1)), height = width / 2;
  const QPointF centre = button.center();
  const double tip = up ? centre.y() - height / 2 : centre.y() + height / 2;
  const double base = up ? centre.y() + height / 2 : centre.y() - height / 2;
  const QPointF arrow[] = {{centre.x() - width / 2, base}, {centre.x() + width / 2, base}, {centre.x(), tip}};
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(spin.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter->drawPolygon(arrow, 3);
  painter->restore();
}

double StyleScale(int textHeight, const QFont& font) {
  const double styleTextHeight = kDesignTextHeight * QFontMetricsF(font).fontDpi() / kStyleDpi;
  return textHeight / styleTextHeight;
}

}  // namespace buffon
