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

// The program's texts are UTF-8: the separators may be any Unicode character.
void TLabel::SetCaption(const std::string& caption) { SetCaption(QString::fromUtf8(caption)); }

}  // namespace buffon
