#include "ui/accessible.h"

#include <QAccessibleWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

#include "ui/announcer.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/memo.h"
#include "ui/static_text.h"
#include "ui/tab_sheet.h"
#include "ui/table_accessible.h"

namespace buffon {

namespace {

// Read-only text that a screen reader reads line by line and word by word
// (Orca's flat review), from a widget's own text and its layout: no
// selection, no caret, no attributes.
class ReadOnlyText : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                           : QAccessibleWidget::interface_cast(t);
  }

  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString all = Content();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Content().size()); }
  QRect characterRect(int offset) const override {
    const QRect r = LocalRect(offset);
    return r.isEmpty() ? QRect() : r.translated(widget()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override { return LocalOffset(widget()->mapFromGlobal(point)); }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }
  using QAccessibleWidget::text;

 protected:
  virtual QString Content() const = 0;
  virtual QRect LocalRect(int offset) const = 0;
  virtual int LocalOffset(QPoint point) const = 0;
};

// A label: its name is its caption unless it was given one, and its text
// is the caption as it shows, line by line, with the line only spoken.
class LabelAccessible : public ReadOnlyText {
 public:
  explicit LabelAccessible(TLabel* label) : ReadOnlyText(label, QAccessible::StaticText) {}

  using ReadOnlyText::text;
  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    return t == QAccessible::Name && text.isEmpty() ? Label()->text().simplified() : text;
  }

 private:
  TLabel* Label() const { return static_cast<TLabel*>(widget()); }
  QString Content() const override { return Label()->AccessibleText(); }
  QRect LocalRect(int offset) const override { return Label()->CharacterRect(offset); }
  int LocalOffset(QPoint point) const override { return Label()->OffsetAt(point); }
};

// A picture: what it shows is its accessible description, which is also
// its text, read over the whole picture.
class PictureAccessible : public ReadOnlyText {
 public:
  explicit PictureAccessible(QWidget* image) : ReadOnlyText(image, QAccessible::Graphic) {}

 private:
  QString Content() const override { return widget()->accessibleDescription(); }
  QRect LocalRect(int offset) const override {
    return offset >= 0 && offset < characterCount() ? widget()->rect() : QRect();
  }
  int LocalOffset(QPoint point) const override {
    return widget()->rect().contains(point) && characterCount() > 0 ? 0 : -1;
  }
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

// A notification whose name is what it tells.
class NotificationAccessible : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(TAnnouncer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? static_cast<TAnnouncer*>(widget())->Text() : QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TLabel::staticMetaObject.className()))
    return new LabelAccessible(static_cast<TLabel*>(object));
  if (className == QLatin1String(TImage::staticMetaObject.className()))
    return new PictureAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String(TStaticText::staticMetaObject.className()))
    return new LinkAccessible(static_cast<TStaticText*>(object));
  if (className == QLatin1String(TTabSheet::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
  if (className == QLatin1String(TAnnouncer::staticMetaObject.className()))
    return new NotificationAccessible(static_cast<TAnnouncer*>(object));
  // The tab control's stack of pages only holds them: a screen reader says
  // the page the focus comes into, not a "layered pane" around it each time.
  if (className == QLatin1String(QStackedWidget::staticMetaObject.className()) &&
      qobject_cast<QTabWidget*>(object->parent()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
  if (className == QLatin1String(TTableMemo::staticMetaObject.className()))
    return MakeTableAccessible(static_cast<TTableMemo*>(object));
  // The window is a frame, whose name is its title.
  if (className == QLatin1String(TForm1::staticMetaObject.className()))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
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
