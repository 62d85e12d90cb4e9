// What the third page tells a screen reader: the figures once at a step and
// at a pause, each needle as it falls at 1 or 2 needles a second and none
// at faster speeds, each told by showing the window's notification once.
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "report/run_report.h"
#include "report/uncertainty.h"
#include "report/watched_run.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/announcer.h"
#include "ui/spin_edit.h"
#include "ui/watch_page.h"

namespace buffon::test {
namespace {

// Counts the times a widget is shown: each show tells the screen reader.
class ShowCounter : public QObject {
 public:
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    shown += event->type() == QEvent::Show;
    return false;
  }
  int shown = 0;
};

// The figures as a screen reader is told them: n, k, the estimate and its
// interval, each line a sentence.
QString ToldFigures(const WatchedRun& run) {
  const QLocale english(QLocale::English);
  return QString("Needles n: %1. Crossings k: %2. ")
      .arg(english.toString(qlonglong(run.Needles())), english.toString(qlonglong(run.Crossings())));
}

void Click(TForm1* form, const char* button) { Child<QPushButton>(form, button)->click(); }

class WatchSpeechTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    form_ = StartedWindow();
    QVERIFY(form_);
    announcer_ = Child<TAnnouncer>(form_.get(), "Announcer");
    counter_ = std::make_unique<ShowCounter>(announcer_);
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(2);
    counter_->shown = 0;
  }
  void cleanup() {
    counter_.reset();
    form_.reset();
  }

  void aStepTellsTheFiguresOnce_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("needles");
    QTest::newRow("StepBtn") << "StepBtn" << 1;
    QTest::newRow("Step10Btn") << "Step10Btn" << 10;
    QTest::newRow("Step100Btn") << "Step100Btn" << 100;
  }
  // Each press of a step tells n, k, the estimate and its interval once.
  void aStepTellsTheFiguresOnce() {
    QFETCH(QString, button);
    QFETCH(int, needles);
    for (int press = 1; press <= 3; ++press) {
      Click(form_.get(), qPrintable(button));
      QCOMPARE(counter_->shown, press);
      const WatchedRun& run = form_->Watched();
      QCOMPARE(run.Needles(), int64_t{needles} * press);
      const QString told = announcer_->Text();
      QVERIFY2(told.startsWith(ToldFigures(run)), qPrintable(told));
      if (const auto interval = run.Interval()) {
        QVERIFY2(told.contains(QString("Estimate of pi: %1.").arg(interval->Estimate, 0, 'f', 6)), qPrintable(told));
        QVERIFY2(told.contains(QString::fromStdString(UncertaintyText(*interval, FormatSettings{})) +
                               ". Distance from pi: "),
                 qPrintable(told));
      } else {
        QVERIFY2(told.contains("Estimate of pi: no estimate yet."), qPrintable(told));
      }
    }
  }

  // At 5 needles a second nothing is told per needle; the pause tells the
  // figures it stopped at, once.
  void aPauseTellsTheFiguresOnce() {
    Child<QSlider>(form_.get(), "SpeedTrk")->setValue(2);
    Click(form_.get(), "PlayBtn");
    QVERIFY(QTest::qWaitFor([&] { return form_->Watched().Needles() >= 4; }, 5000));
    QCOMPARE(counter_->shown, 0);
    Click(form_.get(), "PlayBtn");
    QCOMPARE(counter_->shown, 1);
    const QString told = announcer_->Text();
    QVERIFY2(told.startsWith("Paused. " + ToldFigures(form_->Watched())), qPrintable(told));
    QVERIFY2(told.contains("Estimate of pi: "), qPrintable(told));
  }

  void eachNeedleIsToldAtOneOrTwoASecond_data() {
    QTest::addColumn<int>("crossings");
    QTest::addColumn<int>("speedIndex");
    QTest::addColumn<QString>("said");
    QTest::newRow("two lines at 1 a second") << 2 << 0 << "crossed two lines";
    QTest::newRow("a line at 2 a second") << 1 << 1 << "crossed a line";
    QTest::newRow("no line at 1 a second") << 0 << 0 << "crossed no line";
  }
  // The needle that falls as the dropping starts is told with the run's
  // counts and estimate, in the user's separators: with long needles past
  // 1,000 needles, in German settings.
  void eachNeedleIsToldAtOneOrTwoASecond() {
    QFETCH(int, crossings);
    QFETCH(int, speedIndex);
    QFETCH(QString, said);
    cleanup();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form_ = StartedWindow();
    QLocale::setDefault(before);
    QVERIFY(form_);
    announcer_ = Child<TAnnouncer>(form_.get(), "Announcer");
    counter_ = std::make_unique<ShowCounter>(announcer_);
    Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(10);
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(2);
    QCOMPARE(form_->Watched().Run().Spacing, 10);

    // The same sequence from the window's seed: the first needle past 1,000 that crosses so.
    WatchedRun replica(10, 20, kPictureWidth, kPictureHeight, 1);
    int64_t at = 0;
    for (;;) {
      const auto needle = replica.Drop();
      QVERIFY(needle && replica.Needles() < 100000);
      if (replica.Needles() > 1000 && needle->Crossings == crossings) break;
      ++at;
    }
    for (int i = 0; i < at / 100; ++i) Click(form_.get(), "Step100Btn");
    for (int i = 0; i < at % 100 / 10; ++i) Click(form_.get(), "Step10Btn");
    for (int i = 0; i < at % 10; ++i) Click(form_.get(), "StepBtn");
    QCOMPARE(form_->Watched().Needles(), at);

    Child<QSlider>(form_.get(), "SpeedTrk")->setValue(speedIndex);
    counter_->shown = 0;
    Click(form_.get(), "PlayBtn");
    QCOMPARE(form_->Watched().Needles(), at + 1);
    QCOMPARE(counter_->shown, 1);
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(announcer_->Text(),
             QString("needle %1 %2; %3 of %1 crossed; estimate %4")
                 .arg(german.toString(qlonglong(at + 1)), said, german.toString(qlonglong(replica.CrossedNeedles())),
                      german.toString(replica.Interval()->Estimate, 'f', 2)));
    Click(form_.get(), "PlayBtn");
    QCOMPARE(counter_->shown, 2);
    QVERIFY2(announcer_->Text().startsWith(
                 QString("Paused. Needles n: %1. ").arg(german.toString(qlonglong(form_->Watched().Needles())))),
             qPrintable(announcer_->Text()));
  }

  // Another part of the page, such as the end of a run of repeats, tells
  // its text through the page, once.
  void thePageTellsATextOnce() {
    auto* page = form_->findChild<TWatchPage*>();
    QVERIFY(page);
    page->Announce("20 runs of 1,000 needles done.");
    QCOMPARE(counter_->shown, 1);
    QCOMPARE(announcer_->Text(), QString("20 runs of 1,000 needles done."));
  }

 private:
  std::unique_ptr<TForm1> form_;
  TAnnouncer* announcer_ = nullptr;
  std::unique_ptr<ShowCounter> counter_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::WatchSpeechTest)
#include "watch_speech_test.moc"
