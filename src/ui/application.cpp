#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

// The icon's pictures are built into this library; referring to them here
// keeps the linker from leaving them out.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace buffon {

namespace {
// The window font's family: on Windows the layout's own where the system has
// it, under either of its names; otherwise Liberation Sans, which measures
// within a few per cent of it.
QString WindowFontFamily() {
#ifdef Q_OS_WIN
  const QStringList installed = QFontDatabase::families();
  for (const char* family : {"Microsoft Sans Serif", "MS Sans Serif"})
    if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) return QString::fromLatin1(family);
#endif
  return QStringLiteral("Liberation Sans");
}
}  // namespace

void SetUpApplication() {
  InitIconResources();
  QApplication::setApplicationName(QStringLiteral("buffon"));
  // The desktop entry the running window belongs to, and the icon it shows.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.buffon.Buffon"));
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/org.buffon.Buffon-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  QFont font(WindowFontFamily());
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

}  // namespace buffon
