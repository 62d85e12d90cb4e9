// The "visible" state changes that Qt's AT-SPI bridge leaves out, sent on
// the bridge's own connection to the accessibility bus, in the bridge's form,
// so that they come from the application the screen reader knows.
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

#include "ui/shown_states.h"

namespace buffon {
namespace {

// An accessible object as AT-SPI names it: its application's bus name and
// its path.
struct ObjectReference {
  QString Service;
  QDBusObjectPath Path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& reference) {
  argument.beginStructure();
  argument << reference.Service << reference.Path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& reference) {
  argument.beginStructure();
  argument >> reference.Service >> reference.Path;
  argument.endStructure();
  return argument;
}

}  // namespace
}  // namespace buffon

Q_DECLARE_METATYPE(buffon::ObjectReference)

namespace buffon {
namespace {

// The name Qt's bridge gives its connection to the accessibility bus, and
// the paths it gives the objects it serves there.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

void SendVisible(const QDBusConnection& bus, QAccessibleInterface* object) {
  const QString path = kObjectPathPrefix + QString::number(QAccessible::uniqueId(object));
  QDBusMessage signal =
      QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
  const ObjectReference source{bus.baseService(), QDBusObjectPath(path)};
  const ObjectReference application{bus.baseService(), QDBusObjectPath(kRootPath)};
  signal << QStringLiteral("visible") << 1 << 0 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(source)))
         << QVariant::fromValue(application);
  bus.send(signal);
}

// Hidden controls, the page's STOP between drops among them, stay as they are.
void SendVisibleWithin(const QDBusConnection& bus, QAccessibleInterface* object) {
  if (!object || !object->isValid() || object->state().invisible) return;
  SendVisible(bus, object);
  for (int i = 0; i < object->childCount(); ++i) SendVisibleWithin(bus, object->child(i));
}

}  // namespace

void TellShownVisible(QWidget* page) {
  if (!QAccessible::isActive()) return;
  const QDBusConnection bus(kBridgeConnection);
  if (!bus.isConnected()) return;
  static const bool registered = [] {
    qDBusRegisterMetaType<ObjectReference>();
    return true;
  }();
  (void)registered;
  SendVisibleWithin(bus, QAccessible::queryAccessibleInterface(page));
}

}  // namespace buffon
