#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

// The icon's pictures are built into this library; referring to them here
// keeps the linker from leaving them out.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace buffon {

void SetUpApplication() {
  InitIconResources();
  QApplication::setApplicationName(QStringLiteral("buffon"));
  // The desktop entry the running window belongs to, and the icon it shows.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.buffon.Buffon"));
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/org.buffon.Buffon-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  // Liberation Sans measures within a few per cent of the layout's font.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

}  // namespace buffon
