// The window moved from one screen to another: on a smaller screen it is
// refitted to the largest scale that screen holds and lies on it; back on
// the larger one it gets the zoom it was asked for again. CTest runs it
// offscreen on a 1920 x 1080 screen beside a 1024 x 768 one.
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/layout_properties.h"

namespace buffon::test {
namespace {

QSize LayoutAt(int textHeight) { return {ScaleToTextHeight(792, textHeight), ScaleToTextHeight(569, textHeight)}; }

class ScreenMoveTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QVERIFY2(screens.size() == 2, "the test needs its two screens (tests/CMakeLists.txt gives them)");
    QVERIFY(screens[0]->availableGeometry().width() > screens[1]->availableGeometry().width());
  }

  void refittedOnEachScreen() {
    auto form = StartedWindow({.Zoom = 2});
    QVERIFY(form);
    QScreen* large = QGuiApplication::screens()[0];
    QScreen* small = QGuiApplication::screens()[1];
    QCOMPARE(form->screen(), large);
    const int zoomed = form->TextHeight();
    QCOMPARE(form->size(), LayoutAt(zoomed));
    // Zoom 2 of a 1,584 x 1,138 window does not fit 1024 x 768.
    QVERIFY(
        !small->availableGeometry().contains(QRect(QPoint(), form->size()).translated(small->geometry().topLeft())));

    form->windowHandle()->setScreen(small);
    QCOMPARE(form->screen(), small);
    const QString where = QString("window %1,%2 %3x%4 on %5,%6 %7x%8")
                              .arg(form->x())
                              .arg(form->y())
                              .arg(form->width())
                              .arg(form->height())
                              .arg(small->availableGeometry().x())
                              .arg(small->availableGeometry().y())
                              .arg(small->availableGeometry().width())
                              .arg(small->availableGeometry().height());
    QVERIFY2(small->availableGeometry().contains(form->frameGeometry()), qPrintable(where));
    QVERIFY2(form->TextHeight() < zoomed, qPrintable(where));
    QCOMPARE(form->size(), LayoutAt(form->TextHeight()));
    // The largest that fits: one text height more would not.
    const QSize next = LayoutAt(form->TextHeight() + 1);
    QVERIFY2(next.width() > small->availableGeometry().width() || next.height() > small->availableGeometry().height(),
             qPrintable(where));

    form->windowHandle()->setScreen(large);
    QCOMPARE(form->TextHeight(), zoomed);
    QVERIFY(large->availableGeometry().contains(form->frameGeometry()));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::ScreenMoveTest)
#include "screen_move_test.moc"
