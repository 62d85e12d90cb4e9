#include "ui/label.h"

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
  if (autoSize_) resize(sizeHint());
}

// A label without an accessible name is read by its text and tells
// assistive technology of every new text; with one, of the name alone.
void TLabel::AnnounceCaption() { setAccessibleName(text().trimmed()); }

// The program's texts are UTF-8: the separators may be any Unicode character.
void TLabel::SetCaption(const std::string& caption) { SetCaption(QString::fromUtf8(caption)); }

}  // namespace buffon
