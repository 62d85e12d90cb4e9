// The context menus as a keyboard user opens them: Shift+F10 and the Menu
// key on a control without a menu of its own open its page's menu, with
// what the page's pictures, result and table offer, each item named with
// its key and the first one chosen.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/label.h"

namespace buffon::test {
namespace {

const QString kSavePicture = QString::fromUtf8("Save picture as\u2026\tCtrl+S");
const QString kSaveTable = QString::fromUtf8("Save table as\u2026\tCtrl+Shift+S");
// Every page's menu ends with the page turns, named with the tabs' own keys.
const QStringList kPageTurns = {"Next page\tCtrl+Tab", "Previous page\tCtrl+Shift+Tab"};

QStringList Items(const QMenu* menu) {
  QStringList items;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) items << action->text();
  return items;
}

QWidget* Control(TForm1* form, const QString& name) {
  if (name == "tabs") return Child<QTabWidget>(form, "PageControl1")->tabBar();
  return Child<QWidget>(form, name.toUtf8().constData());
}

class KeyboardMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    form_ = StartedWindow();
    QVERIFY(form_);
  }
  void cleanup() { form_.reset(); }

  void shiftF10OpensThePageMenu_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("the drop button") << 0 << "GraphitBtn"
                                     << QStringList{"Copy picture\tCtrl+Shift+C", kSavePicture,
                                                    "Copy result\tCtrl+Shift+R"} +
                                            kPageTurns;
    QTest::newRow("the needle counts") << 0 << "CountGrp"
                                       << QStringList{"Copy picture\tCtrl+Shift+C", kSavePicture,
                                                      "Copy result\tCtrl+Shift+R"} +
                                              kPageTurns;
    QTest::newRow("the chart's page tabs")
        << 1 << "tabs"
        << QStringList{"Copy picture\tCtrl+Shift+C", kSavePicture, "Copy table\tCtrl+Shift+T", kSaveTable} + kPageTurns;
    QTest::newRow("the third page's start button")
        << 2 << "PlayBtn"
        << QStringList{"Watched needles", "Convergence of the estimate", "Spread of the repeated runs"} + kPageTurns;
  }
  void shiftF10OpensThePageMenu() {
    QFETCH(int, page);
    QFETCH(QString, focused);
    QFETCH(QStringList, items);
    auto* pages = Child<QTabWidget>(form_.get(), "PageControl1");
    pages->setCurrentIndex(page);
    QWidget* control = Control(form_.get(), focused);
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    const QString name = pages->currentWidget()->objectName();
    QTRY_VERIFY(OpenMenu(name.toUtf8().constData()));
    QMenu* menu = OpenMenu(name.toUtf8().constData());
    QCOMPARE(Items(menu), items);
    // Opened with its first item chosen, which a screen reader reads.
    QCOMPARE(menu->activeAction(), menu->actions().front());
    QCOMPARE(menu->windowTitle(), pages->tabText(page));
    menu->close();
  }

  // The Menu key, as the window system delivers it, opens the same menu;
  // its items act on the page's picture and result.
  void thePageMenuActsOnThePictureAndTheResult() {
    auto* button = Child<QWidget>(form_.get(), "FastCalcBtn");
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(-5000, -5000), QPoint(-5000, -5000));
    QApplication::sendEvent(button, &menuKey);
    QTRY_VERIFY(OpenMenu("TabSheet1"));
    QApplication::clipboard()->clear();
    ActionOf(OpenMenu("TabSheet1"), "Copy picture")->trigger();
    OpenMenu("TabSheet1")->close();
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             Child<TImage>(form_.get(), "Image1")->Canvas().Image().convertToFormat(QImage::Format_RGB32));

    QApplication::sendEvent(button, &menuKey);
    QTRY_VERIFY(OpenMenu("TabSheet1"));
    ActionOf(OpenMenu("TabSheet1"), "Copy result")->trigger();
    OpenMenu("TabSheet1")->close();
    QCOMPARE(QApplication::clipboard()->text().split('\n').front(),
             Child<TLabel>(form_.get(), "Label1")->Caption().split('\r').front());
  }

  // The page menu's turns go round the pages both ways, from the last page
  // to the first and back.
  void thePageMenuTurnsThePages_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("turnedTo");
    QTest::newRow("next from the first") << 0 << "Next page" << 1;
    QTest::newRow("next from the last") << 2 << "Next page" << 0;
    QTest::newRow("previous from the first") << 0 << "Previous page" << 2;
    QTest::newRow("previous from the second") << 1 << "Previous page" << 0;
  }
  void thePageMenuTurnsThePages() {
    QFETCH(int, page);
    QFETCH(QString, item);
    QFETCH(int, turnedTo);
    auto* pages = Child<QTabWidget>(form_.get(), "PageControl1");
    pages->setCurrentIndex(page);
    QWidget* tabs = pages->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tabs->hasFocus());
    QTest::keyClick(tabs, Qt::Key_F10, Qt::ShiftModifier);
    const QByteArray name = pages->currentWidget()->objectName().toUtf8();
    QTRY_VERIFY(OpenMenu(name.constData()));
    QMenu* menu = OpenMenu(name.constData());
    QAction* turn = ActionOf(menu, item);
    QVERIFY(turn);
    turn->trigger();
    menu->close();
    QCOMPARE(pages->currentIndex(), turnedTo);
  }

  // With several pictures on the page, each one's items are under its name
  // and act on it, not on the page's first picture.
  void aPictureOfSeveralIsCopiedFromItsOwnItems() {
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(2);
    auto* play = Child<QAbstractButton>(form_.get(), "PlayBtn");
    play->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(play->hasFocus());
    for (const char* name : {"ConvergeImg", "SpreadImg", "WatchImg"}) {
      auto* picture = Child<TImage>(form_.get(), name);
      QVERIFY2(picture->HasCanvas(), name);
      QTest::keyClick(play, Qt::Key_F10, Qt::ShiftModifier);
      QTRY_VERIFY(OpenMenu("TabSheet3"));
      QMenu* menu = OpenMenu("TabSheet3");
      QMenu* own = nullptr;
      for (QAction* action : menu->actions())
        if (action->text() == picture->accessibleName()) own = action->menu();
      QVERIFY2(own, name);
      QCOMPARE(Items(own).mid(0, 2), QStringList({"Copy picture\tCtrl+Shift+C", kSavePicture}));
      QApplication::clipboard()->clear();
      ActionOf(own, "Copy picture")->trigger();
      menu->close();
      QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
               picture->Canvas().Image().convertToFormat(QImage::Format_RGB32));
    }
  }

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::KeyboardMenuTest)
#include "keyboard_menu_test.moc"
