// The third page's keys as a desktop user expects them: the control with
// the focus keeps its own keys (Space presses the focused button, the
// slider takes its arrows, Home and End), the page's keys act otherwise.
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "report/watched_run.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"

namespace buffon::test {
namespace {

constexpr int kNeedlesBefore = 5;
constexpr int kSpeedBefore = 3;  // 10 needles a second
constexpr int kNewRun = -1;      // the needles a new run has: none

class WatchKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void keysGoToTheFocusedControlFirst_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("addedNeedles");  // kNewRun: a new run
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("speed");  // the slider's position after the key
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    // Space presses the focused button, whichever it is.
    QTest::newRow("Space on Start") << "PlayBtn" << int(Qt::Key_Space) << none << 1 << true << kSpeedBefore;
    QTest::newRow("Space on +1") << "StepBtn" << int(Qt::Key_Space) << none << 1 << false << kSpeedBefore;
    QTest::newRow("Space on +100") << "Step100Btn" << int(Qt::Key_Space) << none << 100 << false << kSpeedBefore;
    QTest::newRow("Space on New run") << "ResetBtn" << int(Qt::Key_Space) << none << kNewRun << false << kSpeedBefore;
    // A button has no use for the arrows and Home: the page's keys act.
    QTest::newRow("Right on New run") << "ResetBtn" << int(Qt::Key_Right) << none << 1 << false << kSpeedBefore;
    QTest::newRow("Shift+Right on +1") << "StepBtn" << int(Qt::Key_Right) << shift << 10 << false << kSpeedBefore;
    QTest::newRow("Ctrl+Right on Start") << "PlayBtn" << int(Qt::Key_Right) << ctrl << 100 << false << kSpeedBefore;
    QTest::newRow("Home on +10") << "Step10Btn" << int(Qt::Key_Home) << none << kNewRun << false << kSpeedBefore;
    // The slider takes its arrows, Home and End; Space is the page's.
    QTest::newRow("Right on the slider") << "SpeedTrk" << int(Qt::Key_Right) << none << 0 << false << kSpeedBefore + 1;
    QTest::newRow("Ctrl+Right on the slider")
        << "SpeedTrk" << int(Qt::Key_Right) << ctrl << 0 << false << kSpeedBefore + 1;
    QTest::newRow("Left on the slider") << "SpeedTrk" << int(Qt::Key_Left) << none << 0 << false << kSpeedBefore - 1;
    QTest::newRow("Home on the slider") << "SpeedTrk" << int(Qt::Key_Home) << none << 0 << false << 0;
    QTest::newRow("End on the slider") << "SpeedTrk" << int(Qt::Key_End) << none << 0 << false << 7;
    QTest::newRow("Space on the slider") << "SpeedTrk" << int(Qt::Key_Space) << none << 1 << true << kSpeedBefore;
    // Elsewhere on the page, on the field, every key is the page's.
    QTest::newRow("Space on the field") << "WatchImg" << int(Qt::Key_Space) << none << 1 << true << kSpeedBefore;
    QTest::newRow("Right on the field") << "WatchImg" << int(Qt::Key_Right) << none << 1 << false << kSpeedBefore;
    QTest::newRow("Shift+Right on the field")
        << "WatchImg" << int(Qt::Key_Right) << shift << 10 << false << kSpeedBefore;
    QTest::newRow("Ctrl+Right on the field")
        << "WatchImg" << int(Qt::Key_Right) << ctrl << 100 << false << kSpeedBefore;
    QTest::newRow("Home on the field") << "WatchImg" << int(Qt::Key_Home) << none << kNewRun << false << kSpeedBefore;
  }

  // A key pressed with the focus on a button, on the slider or on the
  // field does what the table says, and the focus stays where it was.
  void keysGoToTheFocusedControlFirst() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, addedNeedles);
    QFETCH(bool, playing);
    QFETCH(int, speed);
    auto form = StartedWindow();
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    for (int i = 0; i < kNeedlesBefore; ++i) Child<QPushButton>(form.get(), "StepBtn")->click();
    auto* slider = Child<QSlider>(form.get(), "SpeedTrk");
    slider->setValue(kSpeedBefore);
    auto* control = Child<QWidget>(form.get(), qPrintable(focused));
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto* play = Child<QPushButton>(form.get(), "PlayBtn");
    const bool wasPlaying = play->text() == "Pause";
    if (wasPlaying) play->click();  // before the timer drops more
    QCOMPARE(wasPlaying, playing);
    QCOMPARE(form->Watched().Needles(), addedNeedles == kNewRun ? 0 : kNeedlesBefore + addedNeedles);
    QCOMPARE(slider->value(), speed);
    QVERIFY(control->hasFocus());
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::WatchKeysTest)
#include "watch_keys_test.moc"
