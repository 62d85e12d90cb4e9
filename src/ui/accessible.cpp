#include "ui/accessible.h"

#include <QAccessibleWidget>

#include "ui/image.h"
#include "ui/static_text.h"

namespace buffon {

namespace {

// A picture: what it shows is its accessible description.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(QWidget* image) : QAccessibleWidget(image, QAccessible::Graphic) {}
};

// A link that is pressed as it is clicked, with the key that presses it.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TStaticText* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    return t == QAccessible::Name && text.isEmpty() ? Link()->text().trimmed() : text;
  }
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      Link()->Click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    if (action != pressAction()) return QAccessibleWidget::keyBindingsForAction(action);
    const QKeySequence key = Link()->Shortcut();
    return key.isEmpty() ? QStringList() : QStringList{key.toString(QKeySequence::NativeText)};
  }

 private:
  TStaticText* Link() const { return static_cast<TStaticText*>(widget()); }
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TImage::staticMetaObject.className()))
    return new PictureAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String(TStaticText::staticMetaObject.className()))
    return new LinkAccessible(static_cast<TStaticText*>(object));
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace buffon
