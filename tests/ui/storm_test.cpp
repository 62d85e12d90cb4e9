// Hundreds of events posted at once while a long plotted drop yields: STOP
// clicks, page turns, typing, radio changes, keys on the focused drop
// button, and a request to close the window.
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <random>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/form1.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

class StormTest : public QObject {
  Q_OBJECT
 private slots:
  void eventStormDuringALongDrop() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* group = form.findChild<TRadioGroup*>("CountGrp");
    auto* graphit = form.findChild<QPushButton*>("GraphitBtn");
    auto* stop = form.findChild<QPushButton*>("StopBtn");
    auto* pages = form.findChild<QTabWidget*>("PageControl1");
    TSpinEdit* edits[] = {form.findChild<TSpinEdit*>("SpacingEdt"), form.findChild<TSpinEdit*>("NeedleEdt")};
    group->SetItemIndex(5);
    graphit->setFocus();

    std::mt19937 pick(20261222);
    const auto postClick = [](QWidget* target, QPoint at) {
      for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    };
    const auto postKey = [](QWidget* target, Qt::Key key, const QString& text) {
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    // Everything but STOP and the close request, some hundreds of times.
    const auto storm = [&] {
      for (int i = 0; i < 400; ++i) {
        switch (pick() % 5) {
          case 0:
            QMetaObject::invokeMethod(pages, "setCurrentIndex", Qt::QueuedConnection, Q_ARG(int, pick() % 2));
            break;
          case 1: {
            const QString digit = QString::number(pick() % 10);
            postKey(edits[pick() % 2], static_cast<Qt::Key>(Qt::Key_0 + digit.toInt()), digit);
            break;
          }
          case 2:
            QMetaObject::invokeMethod(group->Button(static_cast<int>(pick() % 6)), "click", Qt::QueuedConnection);
            break;
          case 3:
            postKey(graphit, Qt::Key_Space, " ");
            break;
          default:
            postKey(edits[pick() % 2], pick() % 2 ? Qt::Key_Up : Qt::Key_Down, {});
            break;
        }
      }
    };

    // Closes the error boxes that charts of too few needles show, as a user would.
    QTimer boxCloser;
    connect(&boxCloser, &QTimer::timeout, this, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Ok)->click();
    });
    boxCloser.start(5);

    // Runs at every yield of the drop: the storm at the first, STOP clicks
    // (at the drop buttons' place, which STOP covers) and the close at the second.
    int yields = 0;
    int64_t countedAtStop = -1;
    QTimer atYield;
    atYield.setInterval(0);
    connect(&atYield, &QTimer::timeout, this, [&] {
      if (QApplication::activeModalWidget()) return;
      ++yields;
      if (yields == 1) storm();
      if (yields == 2) {
        storm();
        for (int i = 0; i < 50; ++i) postClick(stop, stop->rect().center());
        QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection);
        atYield.stop();
      }
    });

    int turns = 0, changes = 0, presses = 0;
    connect(pages, &QTabWidget::currentChanged, this, [&] { ++turns; });
    for (TSpinEdit* edit : edits) connect(edit, &TSpinEdit::Change, this, [&] { ++changes; });
    connect(graphit, &QPushButton::clicked, this, [&] { ++presses; });
    // The needles counted when the first STOP click is handled, at a yield.
    connect(stop, &QPushButton::clicked, this, [&] {
      if (countedAtStop < 0) countedAtStop = Sum(form.Run().ColDrops);
    });
    bool dropReturned = false;
    QTimer::singleShot(0, this, [&] {
      atYield.start();
      graphit->click();
      dropReturned = true;
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, &QApplication::quit);
    giveUp.start(60000);
    // The message loop runs until the window's close ends it.
    QApplication::exec();
    QVERIFY2(giveUp.isActive(), "the program did not end after the drop");
    QVERIFY(dropReturned);

    const RunState& run = form.Run();
    QVERIFY(countedAtStop > 1);
    QCOMPARE((countedAtStop - 1) % (1 << 20), 0);                    // at a yield: j + 1 needles, j a multiple of 2^20
    QCOMPARE(run.NeedleCount, static_cast<int32_t>(countedAtStop));  // stopped at the yield that saw STOP
    QCOMPARE(Sum(run.ColDrops), int64_t{run.NeedleCount});
    QCOMPARE(Sum(run.ColCrossings), int64_t{run.Crossings});
    QCOMPARE(form.Tag, 1);
    QVERIFY(!form.isVisible());
    QVERIFY(stop->isHidden());
    // The storm reached the window: pages turned, fields changed, the drop
    // button was pressed again, and none of it started a second drop.
    QVERIFY(turns > 0);
    QVERIFY(changes > 0);
    QVERIFY(presses > 1);
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::StormTest)
#include "storm_test.moc"
