#include "ui/label.h"

#include <QTextLayout>
#include <memory>

namespace buffon {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString TLabel::Caption() const {
  QString caption = text();
  return caption.replace(QChar('\n'), QChar('\r'));
}

void TLabel::SetCaption(const QString& caption) {
  QString shown = caption;
  shown.replace(QChar('\r'), QChar('\n'));
  setText(shown);
  FitToText();
}

void TLabel::FitToText() {
  if (autoSize_) resize(sizeHint());
}

// A label without an accessible name is read by its text and tells
// assistive technology of every new text; with one, of the name alone.
void TLabel::AnnounceCaption() { setAccessibleName(text().trimmed()); }

QString TLabel::AccessibleText() const {
  const QString shown = text();
  return spokenLine_.isEmpty() ? shown : shown + QChar('\n') + spokenLine_;
}

namespace {
// The label's text laid out as it paints it: from the top left of its
// contents, wrapped at word boundaries when it wraps, each line break a line.
std::unique_ptr<QTextLayout> LayOut(const TLabel& label, const QString& text) {
  QString laidOut = text;
  laidOut.replace(QChar('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(laidOut, label.font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout->setTextOption(option);
  const QRect contents = label.contentsRect();
  const qreal width = label.wordWrap() ? contents.width() : 1e6;
  qreal y = contents.top();
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(contents.left(), y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}
}  // namespace

QRect TLabel::CharacterRect(int offset) const {
  const QString all = AccessibleText();
  if (offset < 0 || offset >= all.size()) return {};
  const auto layout = LayOut(*this, all);
  const QTextLine line = layout->lineForTextPosition(offset);
  if (!line.isValid()) return {};
  const qreal left = line.cursorToX(offset), right = line.cursorToX(offset + 1);
  const qreal x = std::min(left, right), width = std::abs(right - left);
  return QRectF(x, line.y(), std::max<qreal>(width, 1), line.height()).toAlignedRect();
}

int TLabel::OffsetAt(QPoint point) const {
  const auto layout = LayOut(*this, AccessibleText());
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
    if (point.x() < line.x() || point.x() >= line.x() + line.naturalTextWidth()) return -1;
    return line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
  }
  return -1;
}

// The program's texts are UTF-8: the separators may be any Unicode character.
void TLabel::SetCaption(const std::string& caption) { SetCaption(QString::fromUtf8(caption)); }

}  // namespace buffon
