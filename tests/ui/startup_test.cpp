// The window's first activation, the coupling of line spacing and needle
// length, the home-page link, and closing the window during a drop.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/announcer.h"
#include "ui/form1.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"
#include "ui/static_text.h"

namespace buffon::test {
namespace {

// Exercises the main window as a whole: the fields that limit each other, the first run after
// showing, the link and a close during a drop. Each test gets a fresh, hidden form from init();
// Show() brings it up, waits until it is active and expects the first run to be over. What happens
// inside is observed from outside, by slots connected after the window's own and by event filters.
// The filter here swallows WindowActivate, so that a form can be shown without ever learning that
// it was activated.
class ActivationEater : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};

// Calls seen() at each event of one type that reaches watched.
class EventWatcher : public QObject {
 public:
  // The filter runs before watched handles the event, so seen() finds the state as it was just
  // before. Returning false in eventFilter() then lets the event go on as usual.
  EventWatcher(QObject* watched, QEvent::Type type, std::function<void()> seen)
      : watched_(watched), type_(type), seen_(std::move(seen)) {
    watched_->installEventFilter(this);
  }
  // The watched object must still exist here. It does in these tests: the watchers are locals,
  // while the form lives until cleanup().
  ~EventWatcher() override { watched_->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) seen_();
    return false;
  }

 private:
  QObject* watched_;
  QEvent::Type type_;
  std::function<void()> seen_;
};

// The rule behind the field tests is that the needle may be at most twice the line spacing. A
// changed spacing lowers the needle if need be, a changed needle raises the spacing to half of it,
// rounded up, and both settings are clamped to 5..50.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    // The form is built but not shown, so tests that do not call Show() work on its fields and
    // link without a first run.
    form_ = std::make_unique<TForm1>();
    spacing_ = form_->findChild<TSpinEdit*>("SpacingEdt");
    needle_ = form_->findChild<TSpinEdit*>("NeedleEdt");
  }
  void cleanup() { form_.reset(); }

  void cascadesKeepTheNeedleAtMostTwiceTheSpacing_data() {
    QTest::addColumn<int>("spacingBefore");
    QTest::addColumn<int>("needleBefore");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("action");  // a new text, or "up" / "down" for an arrow key
    // The handlers in the order they start, S for spacing and N for needle, the outermost first.
    QTest::addColumn<QString>("handlers");
    QTest::addColumn<QString>("spacingAfter");
    QTest::addColumn<QString>("needleAfter");
    // 20 is within twice 15, so the needle's handler never runs.
    QTest::newRow("spacing 15") << 20 << 20 << "spacing"
                                << "15"
                                << "S"
                                << "15"
                                << "20";
    // Twice 8 is 16, so the needle drops from 20 to 16. Its handler finds that 16 fits and the
    // cascade ends.
    QTest::newRow("spacing 8") << 20 << 20 << "spacing"
                               << "8"
                               << "SN"
                               << "8"
                               << "16";
    // Twice 1 is 2, which the needle's minimum turns into 5. Half of 5 rounds up to 3, which the
    // spacing's minimum turns into 5, and this second change runs the spacing's handler again.
    QTest::newRow("spacing 1") << 20 << 20 << "spacing"
                               << "1"
                               << "SNS"
                               << "5"
                               << "5";
    // The needle would again be set to 5, but it already shows that. No Change comes, so nothing
    // lifts the spacing off 1.
    QTest::newRow("spacing 1, needle 5") << 20 << 5 << "spacing"
                                         << "1"
                                         << "S"
                                         << "1"
                                         << "5";
    // The empty text reads as 5, so the needle goes to 10. That fits, so the field is not written
    // to and stays empty.
    QTest::newRow("spacing emptied") << 20 << 20 << "spacing"
                                     << ""
                                     << "SN"
                                     << ""
                                     << "10";
    // Half of 45 is 22.5. It has to be rounded up, since twice 22 would be less than 45.
    QTest::newRow("needle 45") << 20 << 20 << "needle"
                               << "45"
                               << "NS"
                               << "23"
                               << "45";
    // The typed 99 is out of bounds but stays for now: the spacing goes to 50, and 99 is within
    // twice that.
    QTest::newRow("needle 99") << 20 << 20 << "needle"
                               << "99"
                               << "NS"
                               << "50"
                               << "99";
    // Half of 150 is 75, clamped to 50. As 150 is more than twice 50, the spacing's handler sets
    // the needle in turn, to 100 clamped to 50.
    QTest::newRow("needle 150") << 20 << 20 << "needle"
                                << "150"
                                << "NSN"
                                << "50"
                                << "50";
    QTest::newRow("needle up from 40") << 20 << 40 << "needle"
                                       << "up"
                                       << "NS"
                                       << "21"
                                       << "41";
    QTest::newRow("spacing down from 25") << 25 << 50 << "spacing"
                                          << "down"
                                          << "SN"
                                          << "24"
                                          << "48";
  }
  void cascadesKeepTheNeedleAtMostTwiceTheSpacing() {
    QFETCH(int, spacingBefore);
    QFETCH(int, needleBefore);
    QFETCH(QString, field);
    QFETCH(QString, action);
    QFETCH(QString, handlers);
    QFETCH(QString, spacingAfter);
    QFETCH(QString, needleAfter);
    // Every row starts from a pair that keeps the rule, so setting one field does not move the
    // other; the two comparisons below make sure of it.
    spacing_->SetValue(spacingBefore);
    needle_->SetValue(needleBefore);
    QCOMPARE(spacing_->Value(), spacingBefore);
    QCOMPARE(needle_->Value(), needleBefore);

    QString order;
    // Connected after the window's handlers, these run as each handler
    // returns: the innermost first, so the order read back is reversed.
    connect(spacing_, &TSpinEdit::Change, this, [&] { order.prepend('S'); });
    connect(needle_, &TSpinEdit::Change, this, [&] { order.prepend('N'); });
    TSpinEdit* edit = field == "spacing" ? spacing_ : needle_;
    if (action == "up" || action == "down") {
      QTest::keyClick(edit, action == "up" ? Qt::Key_Up : Qt::Key_Down);
    } else {
      // Type() swaps the whole text at once. Keyed in singly, "15" would pass through "1" and
      // start a cascade of its own.
      Type(edit, action);
    }
    QCOMPARE(order, handlers);
    QCOMPARE(spacing_->Text(), spacingAfter);
    QCOMPARE(needle_->Text(), needleAfter);
  }

  // The field typed in is read by the screen reader; the other field, when
  // the coupling changes it, is told once with its name and its new value,
  // whatever the cascade went through.
  void aCoupledChangeIsToldOnce_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");  // key by key over 20 and 20
    QTest::addColumn<QString>("shown");  // the typed field's text then
    QTest::addColumn<QStringList>("told");
    QTest::newRow("needle 30: it fits") << "needle"
                                        << "30"
                                        << "30" << QStringList{};
    QTest::newRow("spacing 8") << "spacing"
                               << "8"
                               << "8" << QStringList{"Needle length 16"};
    // "1" sets the needle to its least, 5, which widens the spacing to 5.
    QTest::newRow("spacing 12, through 1") << "spacing"
                                           << "12"
                                           << "52" << QStringList{"Needle length 5"};
    // The "4" alone needs a spacing of 2 and leaves the 20 as it is; the message comes with the
    // second key, when 45 needs 23.
    QTest::newRow("needle 45, through 4") << "needle"
                                          << "45"
                                          << "45" << QStringList{"Line spacing 23"};
    // The "9" alone needs a spacing of 5, which 20 covers. Then 99 needs 50, and that is the one
    // message.
    QTest::newRow("needle 99, through 9") << "needle"
                                          << "99"
                                          << "99" << QStringList{"Line spacing 50"};
  }
  void aCoupledChangeIsToldOnce() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, told);
    Show();
    auto* announcer = form_->findChild<TAnnouncer*>("Announcer");
    QVERIFY(announcer);
    QStringList heard;
    // The announcer's text is noted as it is about to be shown, so a message has to be set before
    // the announcer appears.
    EventWatcher watcher(announcer, QEvent::Show, [&] { heard << announcer->Text(); });
    TSpinEdit* edit = field == "spacing" ? spacing_ : needle_;
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    edit->findChild<QLineEdit*>()->selectAll();
    // The first key replaces the selected "20" and the next one is added at the cursor, so the
    // handlers run once per key.
    QTest::keyClicks(edit->findChild<QLineEdit*>(), typed);
    QCOMPARE(edit->Text(), shown);
    QCOMPARE(heard, told);
  }

  // The program setting a field, with nobody typing in either, tells nothing.
  void aFieldSetByTheProgramTellsNothing() {
    Show();
    // With the focus on a button neither field is being typed in, yet the coupling still works: 8
    // gives 16 and 45 gives 23.
    form_->findChild<QPushButton*>("GraphitBtn")->setFocus();
    auto* announcer = form_->findChild<TAnnouncer*>("Announcer");
    int shown = 0;
    EventWatcher watcher(announcer, QEvent::Show, [&] { ++shown; });
    spacing_->SetValue(8);
    QCOMPARE(needle_->Text(), QString("16"));
    needle_->SetValue(45);
    QCOMPARE(spacing_->Text(), QString("23"));
    QCOMPARE(shown, 0);
  }

  void leavingAFieldClampsAndRunsItsHandlerOnceMore() {
    Show();
    auto* button = form_->findChild<QPushButton*>("GraphitBtn");
    QString order;
    connect(spacing_, &TSpinEdit::Change, this, [&] { order.prepend('S'); });
    connect(needle_, &TSpinEdit::Change, this, [&] { order.prepend('N'); });

    needle_->setFocus();
    Type(needle_, "99");
    QCOMPARE(spacing_->Text(), QString("50"));
    // Typing has already run both handlers; they are cleared so that what follows shows the
    // leaving alone.
    order.clear();
    button->setFocus(Qt::TabFocusReason);
    // The needle goes from 99 to 50 and its handler runs. The spacing is 50 already, so its
    // handler stays silent.
    QCOMPARE(order, QString("N"));
    QCOMPARE(needle_->Text(), QString("50"));
    QCOMPARE(spacing_->Text(), QString("50"));

    // Down to the minimum first, so that typing 1 as the spacing cannot lower the needle any
    // further and the 1 stays until the field is left.
    needle_->SetValue(5);
    spacing_->setFocus();
    Type(spacing_, "1");
    QCOMPARE(needle_->Text(), QString("5"));
    order.clear();
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(order, QString("S"));
    QCOMPARE(spacing_->Text(), QString("5"));

    // An emptied field stays empty and reads as 5.
    spacing_->SetValue(20);
    needle_->SetValue(20);
    spacing_->setFocus();
    Type(spacing_, "");
    QCOMPARE(needle_->Text(), QString("10"));
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(spacing_->Text(), QString(""));
    QCOMPARE(spacing_->Value(), 5);
  }

  void pressingADropButtonClampsTheFieldFirst() {
    Show();
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    needle_->setFocus();
    Type(needle_, "99");
    auto* button = form_->findChild<QPushButton*>("GraphitBtn");
    // The clamp has to come before the button's handler reads the fields, or the run would get the
    // needle length 99.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form_->Run().NeedleCount, 1000);
    QCOMPARE(form_->Run().Spacing, 50);
    QCOMPARE(form_->Run().NeedleLength, 50);
    QCOMPARE(needle_->Text(), QString("50"));
  }

  void firstActivationRunsOneDrop() {
    int activations = 0;
    // Connected before Show(), because the signal comes while the window is being brought up.
    connect(form_.get(), &TForm1::FirstActivationDone, this, [&] { ++activations; });
    Show();
    QCOMPARE(activations, 1);
    // A reference, not a copy: the start time read from it at the end is the form's current one.
    const RunState& run = form_->Run();
    QCOMPARE(run.NeedleCount, 1000000);
    QCOMPARE(run.Spacing, 20);
    QCOMPARE(run.NeedleLength, 20);
    QCOMPARE(Sum(run.ColDrops), int64_t{1000000});
    QVERIFY(form_->findChild<TLabel*>("Label1")->Caption().contains(" of 1000000 lines crossed gridline\r"));
    QVERIFY(form_->findChild<QWidget*>("StopBtn")->isHidden());
    QVERIFY(ProgramRandom().State != 0);

    // Leaving the window and coming back, or minimising and restoring it, starts nothing.
    const double start = run.StartTime;
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_.get(), &deactivate);
    QCoreApplication::sendEvent(form_.get(), &activate);
    form_->showMinimized();
    form_->showNormal();
    form_->activateWindow();
    QTest::qWait(50);
    QCOMPARE(activations, 1);
    QCOMPARE(run.StartTime, start);
  }

  // The first run starts about 150 ms after the window is first exposed.
  void aWindowNeverActivatedStillComesUpWithAFinishedRun() {
    int activations = 0;
    connect(form_.get(), &TForm1::FirstActivationDone, this, [&] { ++activations; });
    // As on a desktop that never activates it: the window is shown, never activated.
    ActivationEater eater;
    form_->installEventFilter(&eater);
    QElapsedTimer clock;
    qint64 exposedAt = -1, startedAt = -1;
    // Creates the native window early. Without it windowHandle() would be null, and the watcher
    // could not be in place before the first exposure.
    form_->winId();
    EventWatcher exposed(form_->windowHandle(), QEvent::Expose, [&] {
      if (exposedAt < 0 && form_->windowHandle()->isExposed()) exposedAt = clock.elapsed();
    });
    // The stop button appearing marks the start of the run. Just the first time is kept, as for
    // the exposure.
    EventWatcher started(form_->findChild<QWidget*>("StopBtn"), QEvent::Show, [&] {
      if (startedAt < 0) startedAt = clock.elapsed();
    });
    clock.start();
    form_->show();
    QTRY_VERIFY_WITH_TIMEOUT(form_->Activated(), 5000);
    QCOMPARE(activations, 1);
    QVERIFY(exposedAt >= 0);
    const qint64 waited = startedAt - exposedAt;
    // The lower limit allows for a timer firing a little early, the upper one for a slow machine.
    // Had the button never appeared, startedAt would still be -1 and the wait negative, which
    // fails here too.
    QVERIFY2(waited >= 140 && waited < 500, qPrintable(QString("started %1 ms after exposure").arg(waited)));
    QCOMPARE(form_->Run().NeedleCount, 1000000);
    // The filter has to go first, or it would swallow the activation sent below and the test would
    // show nothing.
    form_->removeEventFilter(&eater);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_.get(), &activate);
    QCOMPARE(activations, 1);
  }

  void bottomLineOpensTheHomePage() {
    const QUrl home("https://example.org/buffon");
    form_->SetHomePage(home);
    QList<QUrl> opened;
    bool succeed = true;
    // Stands in for opening a browser. It captures by reference, so setting succeed to false
    // further down changes its answer for the next click.
    form_->SetUrlOpener([&](const QUrl& url) {
      opened << url;
      return succeed;
    });
    auto* link = form_->findChild<TStaticText*>("StaticText1");
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{home});

    // A failure to open is not reported, and changes nothing.
    succeed = false;
    const QString label = form_->findChild<TLabel*>("Label1")->Caption();
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(form_->findChild<TLabel*>("Label1")->Caption(), label);
    // A right click is no click.
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(opened.size(), 2);
  }

  void closingDuringADropLetsItRunToItsEnd() {
    Show();
    // Picks 10,000,000 needles, enough for the drop to yield to the event loop several times.
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(4);
    // Asked to close at the first yield; at the later ones the window is still up.
    int yields = 0, upAfterClose = 0;
    QTimer atYield;
    // A timer of 0 ms fires when the event loop gets a turn, which during the drop means at its
    // yields.
    atYield.setInterval(0);
    connect(&atYield, &QTimer::timeout, this, [&] {
      if (++yields == 1) {
        form_->close();
      } else {
        upAfterClose += form_->isVisible();
      }
    });
    atYield.start();
    // click() returns after the drop has ended, since the drop runs inside the button's handler;
    // the timer's slot is called from within it.
    form_->findChild<QPushButton*>("GraphitBtn")->click();
    atYield.stop();
    QVERIFY(yields >= 3);
    // Every yield but the first found the window still visible. At least three are demanded above
    // so that this covers two or more.
    QCOMPARE(upAfterClose, yields - 1);
    QVERIFY(!form_->isVisible());  // closed once the drop had ended
    QCOMPARE(form_->Run().NeedleCount, 10000000);
    // The columns add up to the full count, so the close request did not cut the drop short.
    const auto& drops = form_->Run().ColDrops;
    QCOMPARE(Sum(drops), int64_t{10000000});
  }

 private:
  void Show() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QVERIFY(form_->Activated());
  }

  // The field's whole text replaced at once, as by a paste over a selection.
  static void Type(TSpinEdit* edit, const QString& text) {
    // Inserting over the selection replaces the text in one change, so the field's handlers start
    // once from the final text.
    auto* line = edit->findChild<QLineEdit*>();
    line->selectAll();
    if (text.isEmpty()) {
      line->del();
    } else {
      line->insert(text);
    }
  }

  std::unique_ptr<TForm1> form_;
  // This and needle_ belong to form_ and are looked up anew in init() for every test.
  TSpinEdit* spacing_ = nullptr;
  TSpinEdit* needle_ = nullptr;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::StartupTest)
#include "startup_test.moc"
