// The window on whatever screen it runs on: every zoom step, a start zoomed
// past what the screen holds, full screen and maximised keep the whole
// window, frame and all, on the screen's available area, at the largest
// scale it holds; F11 and the window manager's restore go back to the zoom
// before. CTest runs it on offscreen screens of 640 x 480, 1366 x 768 and
// 1920 x 1080, and screen_fit.sh on X screens of those sizes with and
// without a window manager.
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/layout_properties.h"

namespace buffon::test {
namespace {

QSize LayoutAt(int textHeight) { return {ScaleToTextHeight(792, textHeight), ScaleToTextHeight(569, textHeight)}; }

QRect Available(const QWidget* form) { return form->screen()->availableGeometry(); }

QMargins Frame(const QWidget* form) {
  const QRect outer = form->frameGeometry(), inner = form->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The largest text height whose window, frame and all, area holds.
int LargestWithin(QSize area, QMargins frame) {
  int textHeight = kLargestTextHeight;
  while (textHeight > kSmallestTextHeight) {
    const QSize outer = LayoutAt(textHeight).grownBy(frame);
    if (outer.width() <= area.width() && outer.height() <= area.height()) break;
    --textHeight;
  }
  return textHeight;
}

QString Where(const TForm1* form) {
  const QRect f = form->frameGeometry(), a = Available(form);
  return QString("text height %1, window %2,%3 %4x%5 (frame %6,%7 %8x%9), available %10,%11 %12x%13")
      .arg(form->TextHeight())
      .arg(form->x())
      .arg(form->y())
      .arg(form->width())
      .arg(form->height())
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height())
      .arg(a.x())
      .arg(a.y())
      .arg(a.width())
      .arg(a.height());
}

// A window manager moves and frames the window a moment after it is asked:
// the window is given that moment to come onto the screen.
bool ComesOnScreen(const TForm1* form) {
  return QTest::qWaitFor([form] { return Available(form).contains(form->frameGeometry()); }, 3000);
}

class ScreenFitTest : public QObject {
  Q_OBJECT
 private slots:
  // Run on a desktop set to another pixel density (BUFFON_EXPECTED_DPI), the
  // screen must report that density, or the run proves nothing about it.
  void initTestCase() {
    const QByteArray expected = qgetenv("BUFFON_EXPECTED_DPI");
    if (expected.isEmpty()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
    QVERIFY2(std::abs(dpi - expected.toDouble()) < 1,
             qPrintable(QString("the screen has %1 pixels per inch (%2 at a pixel ratio of %3), not %4")
                            .arg(dpi)
                            .arg(screen->logicalDotsPerInch())
                            .arg(screen->devicePixelRatio())
                            .arg(QString::fromLatin1(expected))));
  }
  void init() { QTest::qWait(50); }

  // Started in the screen's bottom-right corner, then zoomed in, out and
  // back by the keys: after each step the whole window is on the screen, and
  // zooming in stops at the largest scale the screen holds.
  void zoomStepsKeepTheWindowOnTheScreen() {
    auto form = StartedWindow({});
    QVERIFY(form);
    const int screenTextHeight = ScreenTextHeight();
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    QCOMPARE(form->TextHeight(),
             std::min(screenTextHeight, LargestWithin(Available(form.get()).size(), Frame(form.get()))));
    const QRect area = Available(form.get());
    form->move(area.right() - form->frameGeometry().width() + 1, area.bottom() - form->frameGeometry().height() + 1);
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,
                                    Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,
                                    Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,  Qt::CTRL | Qt::Key_Plus,
                                    Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_0,
                                    Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus,
                                    Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_0};
    int ins = 0;
    for (const QKeyCombination key : keys) {
      QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
      QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
      QCOMPARE(form->size(), LayoutAt(form->TextHeight()));
      ins = key.key() == Qt::Key_Minus || key.key() == Qt::Key_0 ? 0 : ins + 1;
      // Nine steps in from any zoom reach the top: 4, or what the screen holds.
      if (ins == 9) QCOMPARE(form->TextHeight(), LargestWithin(Available(form.get()).size(), Frame(form.get())));
    }
    QCOMPARE(form->TextHeight(), std::min(screenTextHeight, LargestWithin(area.size(), Frame(form.get()))));
  }

  // --scale 4 starts at the largest scale the screen holds, from where one
  // step down is the next step below it.
  void aZoomPastTheScreenStartsAtItsLargest() {
    auto form = StartedWindow({.Zoom = 4});
    QVERIFY(form);
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    const int largest = LargestWithin(Available(form.get()).size(), Frame(form.get()));
    QCOMPARE(form->TextHeight(), largest);
    QCOMPARE(form->size(), LayoutAt(largest));
    const double zoom = form->Zoom();
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(form->TextHeight() < largest || largest == kSmallestTextHeight);
    QVERIFY2(form->Zoom() < zoom || largest == kSmallestTextHeight, qPrintable(QString::number(form->Zoom())));
  }

  // F11: the screen's whole size, the layout at the largest scale it holds,
  // centred on the pages' colour; Escape leaves it so; F11 goes back.
  void fullScreenAndBack() {
    auto form = StartedWindow({});
    QVERIFY(form);
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    const int before = form->TextHeight();
    const QSize sizeBefore = form->size();
    QTest::keyClick(form.get(), Qt::Key_F11);
    const QRect screen = form->screen()->geometry();
    QVERIFY2(QTest::qWaitFor([&] { return form->isFullScreen() && form->geometry() == screen; }, 3000),
             qPrintable(Where(form.get())));
    CheckFilled(form.get());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY(form->isFullScreen());
    // The zoom keys leave a full-screen layout as it is.
    const int filled = form->TextHeight();
    QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form->TextHeight(), filled);
    QTest::keyClick(form.get(), Qt::Key_F11);
    QVERIFY2(QTest::qWaitFor([&] { return !form->isFullScreen() && form->size() == sizeBefore; }, 3000),
             qPrintable(Where(form.get())));
    QCOMPARE(form->TextHeight(), before);
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    CheckLaidOutAcross(form.get());
  }

  // The window manager's maximise fills the window as full screen does,
  // and its restore goes back.
  void maximisedAndRestored() {
    auto form = StartedWindow({});
    QVERIFY(form);
    QVERIFY2(ComesOnScreen(form.get()), qPrintable(Where(form.get())));
    const int before = form->TextHeight();
    const QSize sizeBefore = form->size();
    form->showMaximized();
    QVERIFY2(QTest::qWaitFor([&] { return form->isMaximized() && form->size() != sizeBefore; }, 3000),
             qPrintable(Where(form.get())));
    QTest::qWait(200);
    CheckFilled(form.get());
    form->showNormal();
    QVERIFY2(QTest::qWaitFor([&] { return !form->isMaximized() && form->size() == sizeBefore; }, 3000),
             qPrintable(Where(form.get())));
    QCOMPARE(form->TextHeight(), before);
    CheckLaidOutAcross(form.get());
  }

 private:
  // The layout at the largest text height the window holds, in its middle,
  // and around it the pages' own colour.
  static void CheckFilled(TForm1* form) {
    QCOMPARE(form->TextHeight(), LargestWithin(form->size(), QMargins()));
    const QSize layout = LayoutAt(form->TextHeight());
    auto* pages = Child<QTabWidget>(form, "PageControl1");
    const QRect expected(QPoint((form->width() - layout.width()) / 2, (form->height() - layout.height()) / 2), layout);
    QCOMPARE(pages->geometry().topLeft(), expected.topLeft());
    QCOMPARE(pages->width(), layout.width());
    QCOMPARE(Child<QWidget>(form, "StaticText1")->geometry().bottom(), expected.bottom());
    const QColor page = pages->currentWidget()->palette().color(pages->currentWidget()->backgroundRole());
    const QImage shown = form->grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1)})
      QCOMPARE(shown.pixelColor(corner), page);
  }

  static void CheckLaidOutAcross(TForm1* form) {
    auto* pages = Child<QTabWidget>(form, "PageControl1");
    QCOMPARE(pages->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(pages->width(), form->width());
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::ScreenFitTest)
#include "screen_fit_test.moc"
