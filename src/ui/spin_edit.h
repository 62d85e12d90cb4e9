// A one-line integer field with up and down arrows. Its value is read from
// its text every time, a text that is no number reading as MinValue; setting
// it clamps to MinValue..MaxValue and changes the text only when the new text
// differs. Change is raised after every change of the text, whatever its cause.
#pragma once

#include <QAbstractSpinBox>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "ui/scaled_style.h"
#include "ui/spin_text.h"

namespace buffon {

// A signed 32-bit decimal integer with an optional sign, and nothing else.
inline std::optional<int32_t> ParseSpinText(const QString& text) {
  return ParseSpinText(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

// Text put into a spin edit as a person means it: the blanks and line ends
// around it and the invisible format characters within it dropped, the
// decimal digits of every script as ASCII digits, and at most
// TSpinEdit::kMaxTextLength characters, a number's leading zeros shortened
// before anything is cut. Typed text, which the key filter keeps to ASCII
// digits and signs, comes out as it went in.
QString CleanSpinText(const QString& text);

class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int Value READ Value WRITE SetValue)
  // The names Qt's accessible spin box reads and sets: assistive technology
  // sees the field's real value and bounds, and a value it sets, a real
  // number, is clamped as one and then set as Value is, the text replaced
  // and Change raised.
  Q_PROPERTY(double value READ RealValue WRITE SetRealValue)
  Q_PROPERTY(int minimum READ MinValue)
  Q_PROPERTY(int maximum READ MaxValue)
  Q_PROPERTY(int stepSize READ StepSize)
  // The layout's text height, which the arrows grow with as the text does.
  Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)
 public:
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;

  explicit TSpinEdit(QWidget* parent = nullptr);
  ~TSpinEdit() override;

  int TextHeight() const { return textHeight_; }
  void SetTextHeight(int textHeight);

  int32_t MinValue() const { return minValue_; }
  int32_t MaxValue() const { return maxValue_; }
  void SetMinValue(int32_t v) { minValue_ = v; }
  void SetMaxValue(int32_t v) { maxValue_ = v; }
  int32_t StepSize() const { return 1; }

  int32_t Value() const;
  void SetValue(int64_t value);
  // Qt's property system passes an int.
  void SetValue(int value) { SetValue(static_cast<int64_t>(value)); }

  QString Text() const;

  // The longest text the field holds.
  static constexpr int kMaxTextLength = 32;
  // A value from assistive technology: rounded, and clamped to the bounds
  // whatever its size; not a number sets nothing.
  double RealValue() const { return Value(); }
  void SetRealValue(double value);

  void stepBy(int steps) override;

 signals:
  void Change();
  // A key was refused with the system's beep.
  void KeyRefused();

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  // Every edit, a paste above all, is taken as CleanSpinText gives it.
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString&) const override {}
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int ArrowAt(QPoint pos) const;  // +1 on the up arrow, -1 on the down arrow, else 0
  void StopRepeat();
  void Refuse(QKeyEvent* event);

  std::unique_ptr<TScaledStyle> style_;
  int textHeight_ = 0;
  int32_t minValue_ = 0, maxValue_ = 0;
  QString shownText_;  // the text of the last change
  int heldArrow_ = 0;
  QTimer repeat_;
};

}  // namespace buffon
