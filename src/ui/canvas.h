// A drawing surface with the classic desktop canvas's state and operations:
// pen colour and width and brush colour kept between uses, a pen position,
// lines that leave out their end point, outlined and filled rectangles.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

namespace buffon {

class TCanvas {
 public:
  explicit TCanvas(QSize size);

  const QImage& Image() const { return image_; }

  QColor PenColor() const { return penColor_; }
  int PenWidth() const { return penWidth_; }
  QColor BrushColor() const { return brushColor_; }
  void SetPenColor(QColor color) { penColor_ = color; }
  void SetPenWidth(int width) { penWidth_ = width; }
  void SetBrushColor(QColor color) { brushColor_ = color; }
  void SetFont(const QFont& font) { font_ = font; }

  // Fills the pixels left..right-1, top..bottom-1 with the brush colour.
  void FillRect(int left, int top, int right, int bottom);
  void MoveTo(int x, int y) { penX_ = x, penY_ = y; }
  // A line from the pen position to (x, y), the end point not drawn; the pen moves there.
  void LineTo(int x, int y);
  // The same line with its end point drawn too.
  void LineToEnd(int x, int y);
  // Filled with the brush over left..right-1, top..bottom-1, outlined with the pen.
  void Rectangle(int left, int top, int right, int bottom);

  // The text in the font and the pen colour, its box's top-left at (x, y).
  void TextOut(int x, int y, const QString& text);
  // The width and height of the text's box in the font.
  QSize TextExtent(const QString& text) const;

  // Every pixel of source, a canvas of the same size, copied onto this one.
  void CopyFrom(const TCanvas& source);
  // The area changed since the last call, and forgets it.
  QRect TakeDirty();

 private:
  void Line(int x, int y, bool withEnd);
  void Touch(const QRect& r) { dirty_ |= r.intersected(image_.rect()); }

  QImage image_;
  QColor penColor_ = Qt::black;
  int penWidth_ = 1;
  QColor brushColor_ = Qt::white;
  QFont font_;
  int penX_ = 0, penY_ = 0;
  QRect dirty_;
};

}  // namespace buffon
