// The window's keys where browsers keep some for themselves, and Enter on a
// button: every key a page gives the program is one no major browser takes
// before the page (a key such as Ctrl+Shift+C opens the developer tools as
// well, Ctrl+Shift+T reopens a tab and copies nothing), each taking-out
// action has one, and no two share one.
#include <QPushButton>
#include <QTest>
#include <set>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_actions.h"

namespace buffon::test {
namespace {

const WindowAction kEveryAction[] = {WindowAction::Stop,        WindowAction::OpenHomePage, WindowAction::ZoomIn,
                                     WindowAction::ZoomOut,     WindowAction::ZoomReset,    WindowAction::FullScreen,
                                     WindowAction::CopyPicture, WindowAction::SavePicture,  WindowAction::CopyTable,
                                     WindowAction::SaveTable,   WindowAction::CopyResult,   WindowAction::CopyData,
                                     WindowAction::SaveData,    WindowAction::WatchPlay,    WindowAction::WatchStep,
                                     WindowAction::WatchStep10, WindowAction::WatchStep100, WindowAction::WatchNewRun,
                                     WindowAction::NextPage,    WindowAction::PreviousPage, WindowAction::ContextMenu};

// Keys the major browsers act on themselves, whatever the page does with
// them: tabs and windows, reloads, the developer tools, the bookmarks,
// history, downloads and screenshots, the private windows, quitting.
std::set<QString> BrowserKeys() {
  std::set<QString> keys;
  for (const char* key :
       {"Ctrl+N",    "Ctrl+T",      "Ctrl+W",   "Ctrl+Q", "Ctrl+R", "Ctrl+L", "Ctrl+Tab",      "Ctrl+Shift+Tab",
        "Ctrl+PgUp", "Ctrl+PgDown", "Ctrl+F4",  "Alt+F4", "F5",     "F6",     "F12",           "Ctrl+F5",
        "Alt+Left",  "Alt+Right",   "Alt+Home", "Alt+D",  "Alt+E",  "Alt+F",  "Ctrl+Shift+Del"})
    keys.insert(QString::fromLatin1(key));
  for (const char letter : QByteArray("ABCDEGHIJKLMNOPQRSTUWXY"))
    keys.insert(QStringLiteral("Ctrl+Shift+") + QLatin1Char(letter));
  for (int digit = 1; digit <= 9; ++digit) {
    keys.insert(QStringLiteral("Ctrl+%1").arg(digit));
    keys.insert(QStringLiteral("Alt+%1").arg(digit));
  }
  return keys;
}

class PageKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void pageKeysAreNoBrowsersOwn() {
    const std::set<QString> browsers = BrowserKeys();
    std::set<QString> used;
    for (const WindowAction action : kEveryAction) {
      for (const QKeySequence& key : TWindowActions::KeysOf(action, true)) {
        const QString text = key.toString(QKeySequence::PortableText);
        QVERIFY2(!browsers.count(text), qPrintable(QStringLiteral("%1 is a browser's key").arg(text)));
        QVERIFY2(used.insert(text).second, qPrintable(QStringLiteral("%1 is given to two actions").arg(text)));
      }
    }
    // The table is checked, not an empty list: the page has keys.
    QVERIFY(used.size() > 10);
  }

  // The keys taken out of the desktop's keys: each action keeps a key.
  void everyTakingOutActionHasAPageKey() {
    for (const WindowAction action :
         {WindowAction::CopyPicture, WindowAction::SavePicture, WindowAction::CopyTable, WindowAction::SaveTable,
          WindowAction::CopyResult, WindowAction::NextPage, WindowAction::PreviousPage}) {
      const auto keys = TWindowActions::KeysOf(action, true);
      QVERIFY2(!keys.empty(), qPrintable(QString::number(int(action))));
    }
    // The desktop keeps its own: the first desktop key of copying the
    // picture is the one its users know.
    QCOMPARE(TWindowActions::KeysOf(WindowAction::CopyPicture, false).front(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QCOMPARE(TWindowActions::KeysOf(WindowAction::CopyPicture, true).front(),
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  }

  // A menu names the key that works where it is shown: the page's own in a
  // page, the desktop's on a desktop; Shift+F10 opens menus in both.
  void menusNameTheKeysOfWhereTheyRun_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("inPage");
    QTest::addColumn<QString>("text");
    QTest::newRow("copy picture, desktop") << int(WindowAction::CopyPicture) << false << "Copy picture\tCtrl+Shift+C";
    QTest::newRow("copy picture, page") << int(WindowAction::CopyPicture) << true << "Copy picture\tCtrl+Alt+C";
    QTest::newRow("copy result, page") << int(WindowAction::CopyResult) << true << "Copy result\tCtrl+Alt+R";
    QTest::newRow("next page, page") << int(WindowAction::NextPage) << true << "Next page\tCtrl+Alt+PgDown";
    // The desktop's tabs take their own keys: the menu names them.
    QTest::newRow("next page, desktop") << int(WindowAction::NextPage) << false << "Next page\tCtrl+Tab";
    QTest::newRow("previous page, desktop")
        << int(WindowAction::PreviousPage) << false << "Previous page\tCtrl+Shift+Tab";
    QTest::newRow("context menu, page") << int(WindowAction::ContextMenu) << true << "Context menu\tShift+F10";
  }
  void menusNameTheKeysOfWhereTheyRun() {
    QFETCH(int, action);
    QFETCH(bool, inPage);
    QFETCH(QString, text);
    QCOMPARE(TWindowActions::MenuText(WindowAction(action), inPage), text);
  }

  // Enter and the keypad's Enter press the button with the focus, as Space
  // does: the first page's drop starts; Shift+Enter presses nothing.
  void enterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
  }
  void enterPressesTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, presses);
    const auto form = StartedWindow();
    QVERIFY(form);
    for (const char* name : {"GraphitBtn", "FastCalcBtn"}) {
      auto* button = Child<QPushButton>(form.get(), name);
      int clicks = 0;
      const auto counted = connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
      button->setFocus();
      QVERIFY(button->hasFocus());
      const uint32_t before = form->LastRunSettings().Seed;
      QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      disconnect(counted);
      QCOMPARE(clicks, presses ? 1 : 0);
      // A drop was run: the run's seed is the generator's state after the
      // first run's draws.
      QCOMPARE(form->LastRunSettings().Seed != before, presses);
    }
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::PageKeysTest)
#include "page_keys_test.moc"
