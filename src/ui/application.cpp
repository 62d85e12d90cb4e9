#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

#include "ui/accessible.h"

// The icon's pictures and the window's font are built into this library;
// referring to them here keeps the linker from leaving them out.
static void InitResources() {
  Q_INIT_RESOURCE(icons);
  Q_INIT_RESOURCE(fonts);
}

namespace buffon {

namespace {
// The window font: Liberation Sans, built in, in regular and bold, the family
// the layout is measured for, whatever the system has or lacks.
QString WindowFontFamily() {
  QString family;
  for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
      qWarning("buffon: the built-in font %s could not be loaded", file);
    } else {
      family = families.front();
    }
  }
  return family.isEmpty() ? QStringLiteral("Liberation Sans") : family;
}
}  // namespace

void SetUpApplication() {
  InitResources();
  InstallAccessibleControls();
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

QMessageBox* PlainTextBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent) {
  auto* box = new QMessageBox(icon, caption, QString(), QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  return box;
}

}  // namespace buffon
