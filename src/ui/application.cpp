#include "ui/application.h"

#include <QApplication>
#include <QFont>

namespace buffon {

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("buffon"));
  // Liberation Sans measures within a few per cent of the layout's font.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

}  // namespace buffon
