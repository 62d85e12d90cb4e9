// The distribution table as a reader sees it: every row and closing line on
// one line of the memo, and each column letter over its own column.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/form1.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

// The letters are evenly spaced and the columns are not (the blanks between
// them run 5, 3, 4, 3, 4 and 2), so a letter may stand a little off its
// column's centre; the columns are some 45 pixels apart.
constexpr int kLetterTolerance = 5;  // pixels

class TableLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { MakeForm(0); }
  void cleanup() { form_.reset(); }

  void everyLineOfTheTableIsOneLine_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("lines");
    // The widest rows: a fast drop of 100,000,000 gives B and C six digits.
    QTest::newRow("fast drop of 100,000,000") << "FastCalcBtn" << 5 << 364;
    QTest::newRow("fast drop of 1,000") << "FastCalcBtn" << 0 << 16;
    QTest::newRow("plotted drop of 1,000 (bins)") << "GraphitBtn" << 0 << 16;
    QTest::newRow("plotted drop of 10,000") << "GraphitBtn" << 1 << 364;
  }
  void everyLineOfTheTableIsOneLine() {
    QFETCH(QString, button);
    QFETCH(int, item);
    QFETCH(int, lines);
    TurnToChartAfter(button, item);
    QTextDocument* document = memo_->document();
    QCOMPARE(document->blockCount(), lines);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      LayOut(block);
      QVERIFY2(block.layout()->lineCount() == 1, qPrintable(QString("line %1 takes %2 lines: \"%3\"")
                                                                .arg(block.blockNumber() + 1)
                                                                .arg(block.layout()->lineCount())
                                                                .arg(block.text())));
    }
  }

  void eachLetterStandsOverItsColumn_data() {
    QTest::addColumn<int>("textHeight");
    QTest::newRow("96 pixels per inch") << 13;
    QTest::newRow("twice the pixel density") << 26;
  }
  void eachLetterStandsOverItsColumn() {
    QFETCH(int, textHeight);
    MakeForm(textHeight);
    TurnToChartAfter("FastCalcBtn", 5);
    const QList<double> letters = DrawnLetterCentres(form_.get(), letters_);
    QCOMPARE(letters.size(), 7);
    // A row of angle 120, as wide as rows come: five characters in A, six
    // digits in B and C after 100,000,000 needles.
    const int rows = memo_->document()->blockCount() - 3;
    const QTextBlock row = memo_->document()->findBlockByNumber(rows * 2 / 3);
    const QList<double> columns = ColumnCentres(row);
    QCOMPARE(columns.size(), 7);
    for (int i = 0; i < 7; ++i) {
      const QString where = QString("letter %1 at %2, its column at %3 in \"%4\"")
                                .arg(QChar('A' + i))
                                .arg(letters[i])
                                .arg(columns[i])
                                .arg(row.text());
      QVERIFY2(std::abs(letters[i] - columns[i]) <= kLetterTolerance * textHeight / 13.0, qPrintable(where));
      for (int j = 0; j < 7; ++j)
        if (j != i) QVERIFY2(std::abs(letters[i] - columns[i]) < std::abs(letters[i] - columns[j]), qPrintable(where));
    }
  }

 private:
  void MakeForm(int textHeight) {
    form_ = std::make_unique<TForm1>(nullptr, textHeight);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    memo_ = form_->findChild<QPlainTextEdit*>("Memo3");
    letters_ = form_->findChild<QLabel*>("Label8");
  }

  void TurnToChartAfter(const QString& button, int item) {
    form_->findChild<TRadioGroup*>("CountGrp")->SetItemIndex(item);
    form_->findChild<QPushButton*>(button)->click();
    form_->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
  }

  // The memo lays out a block when it scrolls into view; this lays it out as
  // scrolling there would.
  void LayOut(const QTextBlock& block) const { memo_->document()->documentLayout()->blockBoundingRect(block); }

  // The centres of the row's seven numbers in page coordinates, from where
  // the memo has laid them out.
  QList<double> ColumnCentres(const QTextBlock& row) const {
    const QRectF block = memo_->document()->documentLayout()->blockBoundingRect(row);
    const QTextLine line = row.layout()->lineAt(0);
    const double offset =
        memo_->viewport()->mapTo(form_.get(), QPoint(0, 0)).x() + block.x() + row.layout()->position().x();
    QList<double> centres;
    for (const QRegularExpressionMatch& number : QRegularExpression("\\S+").globalMatch(row.text())) {
      const double left = line.cursorToX(number.capturedStart()), right = line.cursorToX(number.capturedEnd());
      centres << offset + (left + right) / 2;
    }
    return centres;
  }

  std::unique_ptr<TForm1> form_;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* letters_ = nullptr;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::TableLayoutTest)
#include "table_layout_test.moc"
