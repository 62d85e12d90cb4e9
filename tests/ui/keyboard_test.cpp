// The window used with the keyboard alone, and what it tells assistive
// technology.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "tests/ui/test_main.h"
#include "ui/form1.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

// Drives a new TForm1 per test by key clicks sent to whichever widget holds the focus, then reads
// the result from the form's Run() and its controls. The first two tests work on a form that is
// never shown, since names and descriptions can be queried without a window. The other two call
// Show() first, because Focus(), Key() and Type() need an active window to have a focus widget at
// all.
class KeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void everyControlHasAnAccessibleNameAndDescription() {
    for (const char* name :
         {"StaticText1", "PageControl1", "Image1",     "Label1",    "Label2",     "Label3",      "TimeLbl", "Label7",
          "StopBtn",     "CountGrp",     "SpacingEdt", "NeedleEdt", "GraphitBtn", "FastCalcBtn", "Memo1",   "Image2",
          "Label4",      "Label5",       "Label6",     "Label8",    "Label9",     "Memo2",       "Memo3",   "Memo4"}) {
      auto* w = form_->findChild<QWidget*>(name);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
      const QString spoken = accessible->text(QAccessible::Name);
      QVERIFY2(!spoken.isEmpty(), name);
      QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), name);
      // Nothing visible is hidden by a name: a label or a button is read
      // with all of its caption.
      QString caption;
      if (auto* label = qobject_cast<QLabel*>(w)) caption = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
      // A widget that is neither label nor button leaves the caption empty, which any name
      // contains. simplified() folds line breaks and runs of spaces, so a name may read a broken
      // caption as one line.
      QVERIFY2(spoken.contains(caption.simplified(), Qt::CaseInsensitive),
               qPrintable(QString("%1 reads %2, shows %3").arg(name, spoken, caption)));
    }
  }

  void imagesDescribeWhatTheyShow() {
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form_->findChild<QPushButton*>("GraphitBtn")->click();
    const QString needles = form_->findChild<QWidget*>("Image1")->accessibleDescription();
    // The drop is random, so the crossings come from Run() and the text is compared only up to the
    // estimate. Item 0 is 1,000 needles; spacing and length are still at their starting 20.
    QVERIFY2(needles.startsWith(QString("Grid of lines 20 pixels apart with 1000 needles 20 pixels long: %1 crossings, "
                                        "estimate of pi ")
                                    .arg(form_->Run().Crossings)),
             qPrintable(needles));
    form_->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    const QString chart = form_->findChild<QWidget*>("Image2")->accessibleDescription();
    QVERIFY2(chart.startsWith("Adjusted crossings per needle angle in 13 bins of columns, under the sine curve; "),
             qPrintable(chart));
  }

  // Choose a count, set spacing and length, drop, turn to the chart: keys only.
  void wholeUseWithTheKeyboardAlone() {
    Show();
    QCOMPARE(Focus()->objectName(), QString("qt_tabwidget_tabbar"));
    Key(Qt::Key_Tab);  // STOP is hidden: the checked item of the needle count
    QCOMPARE(Focus()->objectName(), QString("CountGrpItem3"));
    // One item up from index 3 (1,000,000) is index 2 (100,000), the count expected of the run
    // below.
    Key(Qt::Key_Up);
    QCOMPARE(form_->findChild<TRadioGroup*>("CountGrp")->ItemIndex(), 2);
    Key(Qt::Key_Tab);
    QCOMPARE(Focus()->objectName(), QString("SpacingEdt"));
    // Typed digit by digit, "10" would pass through a spacing of 1; the arrow steps down instead.
    for (int i = 0; i < 10; ++i) Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    // Spacing is already down to 10 here, so a length of 15 stays within the two spacings that
    // Label7 states as the limit.
    Type("15");
    Key(Qt::Key_Tab);
    QCOMPARE(Focus()->objectName(), QString("GraphitBtn"));
    QCOMPARE(form_->findChild<TSpinEdit*>("SpacingEdt")->Text(), QString("10"));
    QCOMPARE(form_->findChild<TSpinEdit*>("NeedleEdt")->Text(), QString("15"));
    Key(Qt::Key_Space);
    QTRY_COMPARE(form_->Run().NeedleCount, 100000);
    QCOMPARE(form_->Run().Spacing, 10);
    QCOMPARE(form_->Run().NeedleLength, 15);
    // Waits for the drop to be over before the page is turned.
    QTRY_VERIFY(form_->findChild<QWidget*>("StopBtn")->isHidden());

    Key(Qt::Key_Tab, Qt::ControlModifier);
    QTRY_COMPARE(form_->findChild<QTabWidget*>("PageControl1")->currentIndex(), 1);
    // One line for each of the 361 picture columns and 3 more: 361 + 3 = 364.
    QCOMPARE(form_->findChild<QPlainTextEdit*>("Memo3")->toPlainText().split('\n').size(), 364);
  }

  void escapePressesStop() {
    Show();
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(4);
    // Queued before the click, because click() returns only when the drop has ended. The key
    // arrives while the drop handles events, and ends a run of 10,000,000 after its first needle.
    QTimer::singleShot(0, form_.get(), [this] { Key(Qt::Key_Escape); });
    form_->findChild<QPushButton*>("GraphitBtn")->click();
    QCOMPARE(form_->Run().NeedleCount, 1);
    QCOMPARE(form_->Tag, 1);
  }

 private:
  void Show() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // Asked anew for each key, so a key goes to the widget the one before it moved to.
  static QWidget* Focus() { return QApplication::focusWidget(); }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focus(), key, modifiers);
  }
  static void Type(const char* text) { QTest::keyClicks(Focus(), text); }

  std::unique_ptr<TForm1> form_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::KeyboardTest)
#include "keyboard_test.moc"
