// The distribution page: rebuilt on every turn to it, chart and table, its
// pen-width rule, and the error of a chart without crossings.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <numbers>

#include "sim/plotted_drop.h"
#include "tests/ui/pixels.h"
#include "tests/ui/test_main.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

constexpr QRgb kTeal = 0xFF008080, kRed = 0xFFFF0000, kBlack = 0xFF000000;

// A generator state whose first plotted needle of spacing and length 20 does not cross.
uint32_t SeedOfAMiss() {
  class StopAtOnce : public PlottedDropHost {
    void DrawNeedle(const NeedleLine&) override {}
    void ShowSummary(int32_t) override {}
    bool YieldAndCheckStop() override { return true; }
  } host;
  for (uint32_t seed = 1;; ++seed) {
    RunState run;
    ResetRunState(run, 4, 361);
    run.Spacing = 20;
    Random random{seed};
    PlottedNeedleLoop(run, random, host, {10, 10, 361, 312});
    if (run.Crossings == 0) return seed;
  }
}

class DistributionPageTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    pages_ = form_->findChild<QTabWidget*>("PageControl1");
    memo_ = form_->findChild<QPlainTextEdit*>("Memo3");
  }
  void cleanup() { form_.reset(); }

  void thousandNeedlesAreChartedInBins() {
    Drop("GraphitBtn", 0);
    pages_->setCurrentIndex(1);
    const QStringList lines = memo_->toPlainText().split('\n');
    QCOMPARE(lines.size(), 16);
    QVERIFY(lines[13].startsWith("Sums "));
    QVERIFY(lines[14].startsWith("Probability of crossing: Sum(B)/Sum(C)= "));
    QVERIFY(lines[15].startsWith("Estimate of Pi: 2*Sum(C)/Sum(B)= "));
    const QImage& chart = Chart();
    QVERIFY(CountPixels(chart, kTeal) > 1000);
    QVERIFY(CountPixels(chart, kBlack) > 100);  // the bins' outlines
    QVERIFY(CountPixels(chart, kRed) > 361);

    // Turning back to the first page changes neither page.
    const QImage before = chart.copy();
    const QString table = memo_->toPlainText();
    pages_->setCurrentIndex(0);
    QCOMPARE(Chart(), before);
    QCOMPARE(memo_->toPlainText(), table);
  }

  void otherRunsAreChartedPerColumnWithTheCurveOnTop() {
    Drop("FastCalcBtn", 3);
    pages_->setCurrentIndex(1);
    const QStringList lines = memo_->toPlainText().split('\n');
    QCOMPARE(lines.size(), 364);
    QVERIFY(lines[0].startsWith("  0.0     00000 "));
    QVERIFY(lines[360].startsWith("179.5     "));
    QVERIFY(lines[362].startsWith("P=Probability of crossing =Sum(B)/Sum(C) = "));
    QVERIFY(lines[363].startsWith("Estimate of Pi = 2/P = 3.1"));

    // The curve is drawn last: red stays at every one of its points.
    const QImage first = Chart().copy();
    for (int x = 1; x < 360; ++x) {
      const int y = static_cast<int>((1 - std::sin(x * std::numbers::pi / 361)) * 257);
      bool red = false;
      for (int dy = -1; dy <= 1; ++dy) red |= y + dy >= 0 && y + dy < first.height() && first.pixel(x, y + dy) == kRed;
      QVERIFY2(red, qPrintable(QString("x %1").arg(x)));
    }

    // The bars of the first chart are a pixel wide; a later chart draws them
    // with the curve's pen width of 2, so more of the chart is teal.
    pages_->setCurrentIndex(0);
    pages_->setCurrentIndex(1);
    const QImage second = Chart();
    QVERIFY(CountPixels(second, kTeal) > CountPixels(first, kTeal) + 100);
    QCOMPARE(memo_->toPlainText().split('\n').size(), 364);
  }

  void chartWithoutCrossingsFailsAfterItsLastLine() {
    // A plotted drop stopped at its first yield, whose one needle missed.
    ProgramRandom().State = SeedOfAMiss();
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(4);
    QTimer::singleShot(0, form_.get(), [this] { form_->findChild<QPushButton*>("StopBtn")->click(); });
    form_->findChild<QPushButton*>("GraphitBtn")->click();
    QCOMPARE(form_->Run().NeedleCount, 1);
    QCOMPARE(form_->Run().Crossings, 0);

    const QString shown = TurnToChartClosingTheBox();
    QCOMPARE(shown, QString("Floating point division by zero."));
    const QStringList lines = memo_->toPlainText().split('\n');
    QCOMPARE(lines.size(), 363);
    QCOMPARE(lines[361], QString("Sums        0          1    "));
    QCOMPARE(lines[362], QString("P=Probability of crossing =Sum(B)/Sum(C) =  0.000"));
    QVERIFY(CountPixels(Chart(), kRed) > 361);  // the chart is complete
  }

  void pageTurnedDuringADropShowsTheCountsSoFarThenTheFinishedRun() {
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(4);
    QString shown;
    QStringList during;
    QTimer::singleShot(0, form_.get(), [&] {
      shown = TurnToChartClosingTheBox();
      during = memo_->toPlainText().split('\n');
    });
    form_->findChild<QPushButton*>("GraphitBtn")->click();
    QCOMPARE(form_->Run().NeedleCount, 10000000);
    // At the first yield one needle was counted, and the page showed that one.
    QVERIFY(during.size() >= 363);
    QVERIFY2(during[361].endsWith("          1    "), qPrintable(during[361]));
    QCOMPARE(shown.isEmpty(), during.size() == 364);

    // The drop ended with the page shown: it shows the whole run, as
    // turning to it afresh shows it.
    const QString after = memo_->toPlainText();
    const QImage chart = Chart().copy();
    QVERIFY2(after.split('\n').value(361).endsWith("10,000,000    "), qPrintable(after.split('\n').value(361)));
    pages_->setCurrentIndex(0);
    pages_->setCurrentIndex(1);
    QCOMPARE(memo_->toPlainText(), after);
    QCOMPARE(Chart(), chart);
  }

 private:
  void Drop(const char* button, int item) {
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(item);
    form_->findChild<QPushButton*>(button)->click();
  }

  const QImage& Chart() { return form_->findChild<TImage*>("Image2")->Canvas().Image(); }

  // Turns to the chart; the text of the error box it shows, if any, which is then closed.
  QString TurnToChartClosingTheBox() {
    QString text;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start(10);
    pages_->setCurrentIndex(1);
    return text;
  }

  std::unique_ptr<TForm1> form_;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::DistributionPageTest)
#include "distribution_test.moc"
