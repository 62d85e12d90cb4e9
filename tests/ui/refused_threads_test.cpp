// Both drops on a system that refuses threads: the counts are those of the
// calling thread alone, nothing is reported, and the window is idle after;
// and any error that leaves a drop leaves the window idle too.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/refusing_threads.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/form1.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

struct Outcome {
  RunState Run;
  uint32_t State = 0;  // the generator's, after the drop
};

class RefusedThreadsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    boxes_.clear();
    idleAtBox_ = true;
    // An error box, were one shown, is noted and closed.
    watcher_.setInterval(5);
    connect(&watcher_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes_ << box->text();
      idleAtBox_ = idleAtBox_ && Idle();
      box->button(QMessageBox::Ok)->click();
    });
    watcher_.start();
  }
  void cleanup() {
    watcher_.stop();
    watcher_.disconnect();
    form_.reset();
  }

  void dropsCountOnTheThreadsTheSystemGives_data() { Rows("thread %d refused"); }
  void dropsCountOnTheThreadsTheSystemGives() {
    QFETCH(QString, button);
    QFETCH(int, k);
    const Outcome alone = Drop(button, 1, {});
    auto log = std::make_shared<ThreadLog>();
    const Outcome refused = Drop(button, 8, RefusingFrom(k, log));
    QCOMPARE(log->Asked, k);
    QCOMPARE(boxes_, QStringList());
    QCOMPARE(refused.Run.NeedleCount, 1000000);
    QCOMPARE(Sum(refused.Run.ColDrops), 1000000);
    QCOMPARE(refused.Run.Crossings, alone.Run.Crossings);
    QCOMPARE(refused.Run.ColDrops, alone.Run.ColDrops);
    QCOMPARE(refused.Run.ColCrossings, alone.Run.ColCrossings);
    QCOMPARE(refused.State, alone.State);
    QVERIFY(Idle());
    QVERIFY(NextDropRuns());
  }

  void anErrorLeavingADropLeavesTheWindowIdle_data() { Rows("error at thread %d"); }
  void anErrorLeavingADropLeavesTheWindowIdle() {
    QFETCH(QString, button);
    QFETCH(int, k);
    auto log = std::make_shared<ThreadLog>();
    Drop(button, 8, RefusingFrom(k, log, true));
    QCOMPARE(boxes_, QStringList{QString(kThreadStartError) + "."});
    QVERIFY(idleAtBox_);
    QCOMPARE(log->Ended, k - 1);
    QVERIFY(Idle());
    QVERIFY(NextDropRuns());
  }

 private:
  static void Rows(const char* what) {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("k");
    for (const char* button : {"FastCalcBtn", "GraphitBtn"})
      for (const int k : {1, 2, 5})
        QTest::newRow(qPrintable(QString("%1, ").arg(button) + QString::asprintf(what, k))) << QString(button) << k;
  }

  // The drop of 1,000,000 needles behind the button, from one generator state.
  Outcome Drop(const QString& button, unsigned threads, ThreadStarter startThread) {
    form_->SetCountingThreads(threads, std::move(startThread));
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(3);
    ProgramRandom().State = 20261222;
    form_->findChild<QPushButton*>(button)->click();
    return {form_->Run(), ProgramRandom().State};
  }

  bool Idle() const {
    return form_->findChild<QWidget*>("StopBtn")->isHidden() && QGuiApplication::overrideCursor() == nullptr &&
           form_->findChild<QWidget*>("Image1")->height() == 313;
  }

  // A drop after it is not taken for one nested in a drop still running.
  bool NextDropRuns() {
    const qsizetype boxes = boxes_.size();
    form_->SetCountingThreads(0, {});
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form_->findChild<QPushButton*>("FastCalcBtn")->click();
    return form_->Run().NeedleCount == 1000 && boxes_.size() == boxes;
  }

  std::unique_ptr<TForm1> form_;
  QTimer watcher_;
  QStringList boxes_;
  bool idleAtBox_ = true;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::RefusedThreadsTest)
#include "refused_threads_test.moc"
