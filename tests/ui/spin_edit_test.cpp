// The spin edit on its own: how it reads its text, what setting its value
// does, its arrows and the keys it refuses.
#include "ui/spin_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include "tests/ui/test_main.h"

namespace buffon::test {
namespace {

using namespace Qt::StringLiterals;

// Drives one spin edit, bounded to 5..50 and starting at 20, by setter, text, keys, mouse and
// clipboard, and checks its text, the value read and the count of its Change and KeyRefused
// signals. Qt Test calls init() before and cleanup() after every test function and every data row,
// so no text or bound carries over. The clipboard does outlive a row, so a test that pastes fills
// it first. A function ending in _data builds the table whose rows the function without that
// ending fetches. Tests that hang on focus or real mouse input show the window; the others send
// events straight to the hidden widget.
class SpinEditTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    window_ = std::make_unique<QWidget>();
    spin_ = new TSpinEdit(window_.get());
    // The minimum is also the value read from a text that is no number, which is why 5 keeps
    // turning up in the tables below.
    spin_->SetMinValue(5);
    spin_->SetMaxValue(50);
    spin_->SetValue(20);
    // A second field gives the focus somewhere to go when the spin edit is to lose it.
    other_ = new QLineEdit(window_.get());
    other_->move(0, 40);
  }
  // Deletes the spin edit and the line edit along with their parent; spin_ and other_ dangle until
  // the next init() sets them.
  void cleanup() { window_.reset(); }

  void textIsReadAsAnInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 5;
    QTest::newRow("lone plus") << "+" << 5;
    QTest::newRow("lone minus") << "-" << 5;
    QTest::newRow("decimal separator") << "2.5" << 5;
    // One past the largest 32-bit int. It counts as no number and reads as 5; it neither wraps
    // round nor turns into the maximum, 50.
    QTest::newRow("past 32 bits") << "2147483648" << 5;
    QTest::newRow("far past 32 bits") << "99999999999999999999" << 5;
    QTest::newRow("letters") << "abc" << 5;
    QTest::newRow("blank within") << "7 7" << 5;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("plus sign") << "+12" << 12;
    QTest::newRow("out of bounds, not clamped") << "99" << 99;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // The column holds an int and the row's type must match it. The literal 2147483648 does not
    // fit an int, so -2147483648 would have a wider type.
    QTest::newRow("smallest") << "-2147483648" << -2147483647 - 1;
  }
  void textIsReadAsAnInteger() {
    QFETCH(QString, text);
    QFETCH(int, value);
    // setText() is no key press, so the key filter has no say and even "abc" gets into the field.
    LineEdit()->setText(text);
    QCOMPARE(spin_->Value(), value);
  }

  void settingClampsAndRaisesChangeOnlyForANewText() {
    // The spy counts changes of the shown text: 20 to 50 is the first, 50 to 50 is none, 50 to 5
    // is the second.
    QSignalSpy changes(spin_, &TSpinEdit::Change);
    spin_->SetValue(int64_t{99});
    QCOMPARE(spin_->Text(), QString("50"));
    QCOMPARE(changes.count(), 1);
    spin_->SetValue(int64_t{51});  // clamps to the "50" it already shows
    QCOMPARE(changes.count(), 1);
    spin_->SetValue(int64_t{-3});
    QCOMPARE(spin_->Text(), QString("5"));
    QCOMPARE(changes.count(), 2);
  }

  void arrowsStepFromTheValueRead() {
    QSignalSpy changes(spin_, &TSpinEdit::Change);
    spin_->SetValue(int64_t{50});
    // Going from 20 to 50 raised a Change of its own; it is dropped so that the zero below speaks
    // for the arrow key alone.
    changes.clear();
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Text(), QString("50"));
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(spin_, Qt::Key_Down);
    QCOMPARE(spin_->Text(), QString("49"));
    spin_->SetValue(int64_t{5});
    changes.clear();
    QTest::keyClick(spin_, Qt::Key_Down);
    QCOMPARE(spin_->Text(), QString("5"));
    QCOMPARE(changes.count(), 0);
    // The page keys step nothing.
    QTest::keyClick(spin_, Qt::Key_PageUp);
    QTest::keyClick(spin_, Qt::Key_PageDown);
    QCOMPARE(spin_->Text(), QString("5"));
    // "2.5" reads as 5, so the up arrow gives 6.
    LineEdit()->setText("2.5");
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Text(), QString("6"));
  }

  void arrowButtonRepeatsWhileHeld() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QStyleOptionSpinBox option;
    // The style works out the arrow's place from the widget's size and state, so the option has to
    // be filled from the spin edit before the rectangle is asked for.
    option.initFrom(spin_);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QPoint up = spin_->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin_).center();
    spin_->SetValue(int64_t{10});
    QElapsedTimer held;
    // The press itself steps from 10 to 11, before any timer has run. The clock starts after it
    // and so measures the delay to the first repeat.
    QTest::mousePress(spin_, Qt::LeftButton, {}, up);
    held.start();
    QCOMPARE(spin_->Text(), QString("11"));
    // The first repeat comes after the delay (a coarse timer may fire a
    // twentieth early), then one every interval.
    QTRY_VERIFY_WITH_TIMEOUT(spin_->Value() >= 12, 3000);
    QVERIFY2(held.elapsed() >= TSpinEdit::kRepeatDelayMs * 19 / 20, qPrintable(QString::number(held.elapsed())));
    // Two more repeats show that the stepping goes on. The test compares with >= because several
    // steps may pass between two polls.
    QTRY_VERIFY_WITH_TIMEOUT(spin_->Value() >= 14, 3000);
    QTest::mouseRelease(spin_, Qt::LeftButton, {}, up);
    const int released = spin_->Value();
    // Three intervals are time enough for a repeat to show if the release had not stopped the
    // timer.
    QTest::qWait(3 * TSpinEdit::kRepeatIntervalMs);
    QCOMPARE(spin_->Value(), released);
  }

  void refusedKeysBeepAndChangeNothing() {
    window_->show();
    spin_->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QSignalSpy refused(spin_, &TSpinEdit::KeyRefused);
    QSignalSpy changes(spin_, &TSpinEdit::Change);
    // Return, the keypad's Enter, "x" and the blank make the four refusals counted below.
    QTest::keyClick(spin_, Qt::Key_Return);
    QTest::keyClick(spin_, Qt::Key_Enter);
    QTest::keyClicks(spin_, "x ");
    QCOMPARE(refused.count(), 4);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(spin_->Text(), QString("20"));
    // Puts the cursor behind "20" so that the next characters are appended. End types nothing and
    // is not refused.
    QTest::keyClick(spin_, Qt::Key_End);
    // The filter judges single characters, not the number they form: "20-+.7" is let through
    // although it reads as no integer.
    QTest::keyClicks(spin_, "-+.7");
    QCOMPARE(refused.count(), 4);
    QCOMPARE(spin_->Text(), QString("20-+.7"));
  }

  // Whatever the modifiers, a key is judged by the characters it would type.
  void keysAreJudgedByWhatTheyWouldType_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    const auto none = Qt::KeyboardModifiers();
    // The separator accepted is the system's, which may be a comma, so the row takes it from the
    // locale.
    const QString decimal = QLocale::system().decimalPoint();
    QTest::newRow("Alt+a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << "a" << true;
    QTest::newRow("Super or Meta+a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::MetaModifier) << "a" << true;
    QTest::newRow("Ctrl+Alt+a") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::AltModifier) << "a" << true;
    QTest::newRow("AltGr+e") << int(Qt::Key_E) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "\u20AC" << true;
    QTest::newRow("right-to-left mark") << int(Qt::Key_unknown) << none << "\u200F" << true;
    QTest::newRow("Ctrl+Shift zero-width joiner")
        << int(Qt::Key_unknown) << (Qt::ControlModifier | Qt::ShiftModifier) << "\u200D" << true;
    QTest::newRow("private use") << int(Qt::Key_unknown) << none << "\uE000" << true;
    // A character beyond 16 bits arrives as two QChars in one key event and must count as one
    // refusal, not two.
    QTest::newRow("astral character") << int(Qt::Key_unknown) << none << "\U0001F600" << true;
    // Digits of other scripts are refused when typed, though a paste turns them into ASCII ones;
    // the paste table below has this same character.
    QTest::newRow("astral digit") << int(Qt::Key_unknown) << none << "\U0001D7CE" << true;
    QTest::newRow("Arabic-Indic digit") << int(Qt::Key_unknown) << none << "\u0663" << true;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << false;
    QTest::newRow("Alt+digit") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::AltModifier) << "7" << false;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "7" << false;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << false;
    QTest::newRow("plus") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "+" << false;
    QTest::newRow("decimal separator") << int(Qt::Key_unknown) << none << decimal << false;
  }
  void keysAreJudgedByWhatTheyWouldType() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    window_->show();
    spin_->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QSignalSpy refusals(spin_, &TSpinEdit::KeyRefused);
    // sendKeyEvent() takes the typed text apart from the key code, so a row can pair any character
    // with any modifiers.
    QTest::sendKeyEvent(QTest::Click, spin_, Qt::Key(key), typed, modifiers);
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    // An accepted 7 gives "207". That is past the maximum, but nothing is clamped while the field
    // keeps the focus.
    QCOMPARE(spin_->Text(), refused ? QString("20") : "20" + typed);
  }

  // The shortcuts type nothing of their own and keep working.
  void shortcutsKeepWorking() {
    window_->show();
    spin_->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QSignalSpy refusals(spin_, &TSpinEdit::KeyRefused);
    QTest::keyClick(spin_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(LineEdit()->selectedText(), QString("20"));
    QTest::keyClick(spin_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("20"));
    // The blank and the letters are refused as keys but may come in by a paste, and as "a b" is no
    // number it stays as it is.
    QGuiApplication::clipboard()->setText("a b");
    QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin_->Text(), QString("a b"));
    // One undo takes back the whole paste and restores the "20" it replaced.
    QTest::keyClick(spin_, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(spin_->Text(), QString("20"));
    QCOMPARE(refusals.count(), 0);
  }

  void pasteInsertsAnyText() {
    QGuiApplication::clipboard()->setText("a b!");
    LineEdit()->selectAll();
    // Calls the line edit's own paste slot, so this way in is covered as well as Ctrl+V.
    LineEdit()->paste();
    QCOMPARE(spin_->Text(), QString("a b!"));
    QCOMPARE(spin_->Value(), 5);
  }

  // A paste is read as a person means it: the blanks, line ends and
  // invisible marks around a number dropped, any script's digits as ASCII,
  // and a long paste bounded, its leading zeros going first; a text that is
  // still no number stays as pasted and reads as the minimum.
  void pasteIsReadAsAPersonMeansIt_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("copied line") << "30\n"
                                 << "30" << 30;
    QTest::newRow("Windows line") << "30\r\n"
                                  << "30" << 30;
    QTest::newRow("leading blank") << " 30"
                                   << "30" << 30;
    QTest::newRow("no-break space and line separator") << u"\u00a030\u2028"_s << "30" << 30;
    QTest::newRow("direction mark") << u"\u200e30"_s << "30" << 30;
    QTest::newRow("full-width") << u"\uff13\uff10"_s << "30" << 30;
    QTest::newRow("Arabic-Indic") << u"\u0663\u0660"_s << "30" << 30;
    QTest::newRow("Devanagari") << u"\u0969\u0966"_s << "30" << 30;
    QTest::newRow("mathematical bold, beyond 16 bits") << u"\U0001D7D1\U0001D7CE"_s << "30" << 30;
    QTest::newRow("negative, full-width") << u"-\uff17"_s << "-7" << -7;
    // Blanks are dropped around a number, not inside it: joining "3 0" to 30 would be a guess.
    QTest::newRow("blank within: no number") << "3 0"
                                             << "3 0" << 5;
    QTest::newRow("letters: no number") << "abc"
                                        << "abc" << 5;
    // 102,400 characters are cut to 32: the zeros give way in front, 30 of them stay, and the 25
    // at the end survives.
    QTest::newRow("102,398 zeros and 25") << QString(102398, '0') + "25" << QString(30, '0') + "25" << 25;
    // The sign counts towards the 32 characters and stays in front: a minus, 30 zeros and the 7.
    QTest::newRow("minus, zeros and 7") << "-" + QString(102398, '0') + "7"
                                        << "-" + QString(30, '0') + "7" << -7;
    QTest::newRow("zeros alone") << QString(100000, '0') << QString(32, '0') << 0;
    // With no leading zeros to give up, 32 ones are left. They are far past 32 bits, so the value
    // is the minimum.
    QTest::newRow("a megabyte of digits") << QString(1 << 20, '1') << QString(32, '1') << 5;
    // 175,000 pairs of marks stand before the 12. They have to go before the text is cut to its
    // length, or the 12 would be cut off with them.
    QTest::newRow("350,000 direction overrides around 12") << QString(u"\u202e\u202c"_s).repeated(175000) + "12"
                                                           << "12" << 12;
  }
  void pasteIsReadAsAPersonMeansIt() {
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(int, value);
    QSignalSpy changes(spin_, &TSpinEdit::Change);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(spin_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin_->Text(), text);
    QCOMPARE(spin_->Value(), value);
    // Cleaning the pasted text must not show as a second change: handlers hear once, with the
    // final text.
    QCOMPARE(changes.count(), 1);
  }

  // What the key filter lets through stays as typed, up to the field's length.
  void typingBeyondTheLengthIsCut() {
    LineEdit()->clear();
    // The five keys past the limit leave no trace; the text stops at kMaxTextLength zeros.
    for (int i = 0; i < TSpinEdit::kMaxTextLength + 5; ++i) QTest::keyClick(spin_, Qt::Key_0);
    QCOMPARE(spin_->Text(), QString(TSpinEdit::kMaxTextLength, '0'));
    LineEdit()->clear();
    QTest::keyClicks(spin_, "007");
    QCOMPARE(spin_->Text(), QString("007"));
  }

  // Pasted over itself the text stays as it was: no change, no handler.
  void pasteOfTheSameTextIsNoChange() {
    QSignalSpy changes(spin_, &TSpinEdit::Change);
    // The field starts at "20", so the first two pastes change nothing, the third makes it "30"
    // and the fourth changes nothing again: one Change in all.
    for (const char* pasted : {"20", "20", "30", "30"}) {
      QGuiApplication::clipboard()->setText(pasted);
      QTest::keyClick(spin_, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(spin_->Text(), QString(pasted));
    }
    QCOMPARE(changes.count(), 1);
  }

  void leavingTheFieldClampsANumberOutOfBounds() {
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Numbers go to the nearer bound, 99 to 50 and -4 to 5. The empty text and "abc" also read as
    // 5, but they are no numbers and stay as typed.
    const struct {
      const char* typed;
      const char* after;
    } cases[] = {{"99", "50"}, {"1", "5"}, {"-4", "5"}, {"", ""}, {"abc", "abc"}, {"30", "30"}};
    for (const auto& c : cases) {
      // The focus has to come back in every round, or there would be no leaving to trigger the
      // clamp.
      spin_->setFocus();
      LineEdit()->setText(c.typed);
      other_->setFocus(Qt::TabFocusReason);
      QCOMPARE(spin_->Text(), QString(c.after));
    }
  }

 private:
  // The editor inside the spin edit, for what the spin edit itself does not offer here, such as
  // selecting or setting raw text.
  QLineEdit* LineEdit() { return spin_->findChild<QLineEdit*>(); }

  // Owns the two widgets below as their parent.
  std::unique_ptr<QWidget> window_;
  TSpinEdit* spin_ = nullptr;
  QLineEdit* other_ = nullptr;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::SpinEditTest)
#include "spin_edit_test.moc"
