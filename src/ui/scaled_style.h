// The style of controls that draw parts of a fixed size beside their text
// (the radio circles, the spin arrows): the application's style with those
// parts scaled as the layout is, so that they grow and shrink with the text.
#pragma once

#include <QProxyStyle>
#include <QStyleOptionSpinBox>

namespace buffon {

class TScaledStyle : public QProxyStyle {
  Q_OBJECT
 public:
  TScaledStyle();

  // How much larger than the application's style draws them the parts are
  // drawn: 1 at the design's text height on the screen's own density.
  double Scale() const { return scale_; }
  void SetScale(double scale) { scale_ = scale; }

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

 private:
  void DrawArrow(const QStyleOptionSpinBox& spin, SubControl part, QPainter* painter, const QWidget* widget) const;

  double scale_ = 1;
};

// The scale for a control laid out at textHeight whose style already draws
// for the pixel density of font: the layout's growth over the style's own.
double StyleScale(int textHeight, const QFont& font);

}  // namespace buffon
