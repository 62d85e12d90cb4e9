#include "ui/spin_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <cmath>
#include <limits>

namespace buffon {

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent), style_(std::make_unique<TScaledStyle>()) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setStyle(style_.get());
  setAccelerated(false);
  // A paste is inserted whole, however long, and then cleaned and bounded by
  // validate: a length limit would cut a long paste before it is cleaned.
  lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  // The line edit reports a paste over the same text as a change; it is none.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text == shownText_) return;
    shownText_ = text;
    emit Change();
    // Assistive technology hears of each new value, once its handler has run.
    QAccessibleValueChangeEvent event(this, Value());
    QAccessible::updateAccessibility(&event);
  });
  repeat_.setSingleShot(false);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    repeat_.setInterval(kRepeatIntervalMs);
    if (heldArrow_ != 0) stepBy(heldArrow_);
  });
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

int32_t TSpinEdit::Value() const { return ParseSpinText(Text()).value_or(minValue_); }

void TSpinEdit::SetValue(int64_t value) {
  if (minValue_ != maxValue_) value = std::clamp<int64_t>(value, minValue_, maxValue_);
  const QString text = QString::number(value);
  if (text == Text()) return;
  lineEdit()->setText(text);  // raises Change before returning
}

void TSpinEdit::SetRealValue(double value) {
  if (std::isnan(value)) return;
  const double low = std::min(minValue_, maxValue_), high = std::max(minValue_, maxValue_);
  SetValue(static_cast<int64_t>(std::nearbyint(std::clamp(value, low, high))));
}

QString CleanSpinText(const QString& text) {
  QString cleaned;
  cleaned.reserve(std::min<qsizetype>(text.size(), 4 * TSpinEdit::kMaxTextLength));
  for (const char32_t c : text.toUcs4()) {
    if (QChar::category(c) == QChar::Other_Format) continue;
    if (QChar::category(c) == QChar::Number_DecimalDigit) {
      cleaned += QChar(u'0' + QChar::digitValue(c));
    } else if (QChar::requiresSurrogates(c)) {
      cleaned += QChar(QChar::highSurrogate(c));
      cleaned += QChar(QChar::lowSurrogate(c));
    } else {
      cleaned += QChar(static_cast<char16_t>(c));
    }
  }
  cleaned = cleaned.trimmed();
  const qsizetype excess = cleaned.size() - TSpinEdit::kMaxTextLength;
  if (excess > 0) {
    // Zeros in front of a number change nothing: those go first, down to one digit.
    const qsizetype first = !cleaned.isEmpty() && (cleaned[0] == u'+' || cleaned[0] == u'-') ? 1 : 0;
    qsizetype zeros = 0;
    while (first + zeros + 1 < cleaned.size() && cleaned[first + zeros] == u'0') ++zeros;
    cleaned.remove(first, std::min(zeros, excess));
  }
  if (cleaned.size() > TSpinEdit::kMaxTextLength) {
    cleaned.truncate(TSpinEdit::kMaxTextLength);
    if (cleaned.back().isHighSurrogate()) cleaned.chop(1);
  }
  return cleaned;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
  const QString cleaned = CleanSpinText(input);
  if (cleaned != input) {
    input = cleaned;
    pos = std::min(pos, static_cast<int>(cleaned.size()));
  }
  return QValidator::Acceptable;
}

void TSpinEdit::stepBy(int steps) { SetValue(static_cast<int64_t>(Value()) + steps); }

namespace {
// The line edit types a key's text whatever the modifiers (Alt, AltGr,
// Super, Meta) when it is printable, a format or private-use character or a
// surrogate pair; a bare Ctrl or Ctrl+Shift combination types nothing of its
// own (a shortcut such as copy, paste, select all or undo, or no key at all),
// and neither does a control character.
QString TypedText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) return {};
  const QChar c = text[0];
  if (c.category() == QChar::Other_Format) return text;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return {};
  const bool pair = c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate();
  return c.isPrint() || c.category() == QChar::Other_PrivateUse || pair ? text : QString();
}
}  // namespace

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      stepBy(event->key() == Qt::Key_Up ? 1 : -1);
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Refuse(event);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // The field steps by one only; these keys move nothing in it.
      event->accept();
      return;
    default:
      break;
  }
  const QString decimal = QLocale::system().decimalPoint();
  for (const QChar c : TypedText(event)) {
    if (!(c.isDigit() && c.unicode() < 128) && c != u'+' && c != u'-' && QString(c) != decimal) {
      Refuse(event);
      return;
    }
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::Refuse(QKeyEvent* event) {
  event->accept();
  QApplication::beep();
  emit KeyRefused();
}

// Leaving the field for another control of the window brings a number out of
// range within it; a text that is no number stays as it is.
void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusOutEvent(event);
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  const int32_t value = Value();
  if (value < minValue_ || value > maxValue_) SetValue(static_cast<int64_t>(value));
}

int TSpinEdit::ArrowAt(QPoint pos) const {
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const auto control = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, this);
  return control == QStyle::SC_SpinBoxUp ? 1 : control == QStyle::SC_SpinBoxDown ? -1 : 0;
}

// Back to the application's style before the field's own goes.
TSpinEdit::~TSpinEdit() { setStyle(nullptr); }

// The arrows, and the buttons they are drawn on, keep their size beside the
// text; the text field is laid out again beside them.
void TSpinEdit::SetTextHeight(int textHeight) {
  textHeight_ = textHeight;
  style_->SetScale(StyleScale(textHeight, font()));
  QEvent changed(QEvent::StyleChange);
  QApplication::sendEvent(this, &changed);
  updateGeometry();
  update();
}

// The arrow buttons step at once, then again after 400 ms and every 100 ms
// while held.
void TSpinEdit::mousePressEvent(QMouseEvent* event) {
  const int arrow = event->button() == Qt::LeftButton ? ArrowAt(event->position().toPoint()) : 0;
  if (arrow == 0) {
    QAbstractSpinBox::mousePressEvent(event);
    return;
  }
  event->accept();
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  heldArrow_ = arrow;
  stepBy(arrow);
  repeat_.start(kRepeatDelayMs);
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (heldArrow_ == 0) {
    QAbstractSpinBox::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  StopRepeat();
}

void TSpinEdit::mouseMoveEvent(QMouseEvent* event) {
  if (heldArrow_ == 0) {
    QAbstractSpinBox::mouseMoveEvent(event);
    return;
  }
  event->accept();
  // Off the arrow it was pressed on, the repeat pauses.
  if (ArrowAt(event->position().toPoint()) != heldArrow_) {
    repeat_.stop();
  } else if (!repeat_.isActive()) {
    repeat_.start(kRepeatIntervalMs);
  }
}

void TSpinEdit::StopRepeat() {
  heldArrow_ = 0;
  repeat_.stop();
}

}  // namespace buffon
