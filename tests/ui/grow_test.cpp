// Everything in the window grows with the zoom: the table's font and the
// letters over its columns, the run time's text, the radio circles and the
// spin arrows beside their labels.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/label.h"
#include "ui/layout_properties.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

// A letter may stand this far off its column's centre at zoom 1, and this
// many of the zoom's pixels at any other: the letters are evenly spaced and
// the columns are not.
constexpr double kLetterTolerance = 5;

// The zoom keys from the smallest step to the largest, each with the text
// height it gives on a screen of 13-pixel text.
struct ZoomStep {
  double Zoom;
  int TextHeight;
};
constexpr ZoomStep kSteps[] = {{0.5, 7}, {0.75, 10}, {1, 13}, {1.25, 16}, {1.5, 20},
                               {2, 26},  {2.5, 33},  {3, 39}, {4, 52}};

// Ctrl+0, then Ctrl+minus to the smallest step.
void ZoomToSmallest(QWidget* form) {
  QTest::keyClick(form, Qt::Key_0, Qt::ControlModifier);
  for (int i = 0; i < 2; ++i) QTest::keyClick(form, Qt::Key_Minus, Qt::ControlModifier);
}

class GrowTest : public QObject {
  Q_OBJECT
 private slots:
  void tableFollowsTheZoom_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("item");
    QTest::newRow("plotted 1,000") << "GraphitBtn" << 0;
    QTest::newRow("plotted 1,000,000") << "GraphitBtn" << 3;
    QTest::newRow("fast 100,000,000") << "FastCalcBtn" << 5;
  }
  // At every zoom step the table's digits and rows grow as the page's font
  // does, and each letter stands over its column in the widest rows shown.
  void tableFollowsTheZoom() {
    QFETCH(QString, button);
    QFETCH(int, item);
    auto form = StartedWindow({.TextHeight = 13});
    QVERIFY(form);
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(item);
    Child<QPushButton>(form.get(), qPrintable(button))->click();
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(1);
    auto* memo = Child<QPlainTextEdit>(form.get(), "Memo3");
    ZoomToSmallest(form.get());
    for (const ZoomStep& step : kSteps) {
      QCOMPARE(form->TextHeight(), step.TextHeight);
      QApplication::processEvents();
      QCOMPARE(memo->font().pixelSize(), ScaleToTextHeight(13, step.TextHeight));
      // Rows 15 pixels apart at zoom 1, in proportion at every other.
      const double rowSpacing = QFontMetricsF(memo->font()).lineSpacing();
      QVERIFY2(std::abs(rowSpacing - 15.0 * step.TextHeight / 13) <= 1.5,
               qPrintable(QString("zoom %1: rows %2 apart").arg(step.Zoom).arg(rowSpacing)));
      CheckLetters(form.get(), memo, step.Zoom);
      QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    }
  }

 private:
  // The letters over the widest row of numbers shown, as the memo lays it out.
  void CheckLetters(QWidget* form, QPlainTextEdit* memo, double zoom) {
    const QList<double> letters = LetterCentres(form);
    QCOMPARE(letters.size(), 7);
    QTextBlock widest;
    double widestWidth = -1;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
      memo->document()->documentLayout()->blockBoundingRect(block);
      if (Numbers(block.text()).size() != 7) continue;
      if (const double width = block.layout()->lineAt(0).naturalTextWidth(); width > widestWidth) {
        widest = block;
        widestWidth = width;
      }
    }
    QVERIFY(widest.isValid());
    const QList<double> columns = ColumnCentres(form, memo, widest);
    for (int i = 0; i < 7; ++i) {
      const QString where = QString("zoom %1: letter %2 at %3, its column at %4 in \"%5\"")
                                .arg(zoom)
                                .arg(QChar('A' + i))
                                .arg(letters[i])
                                .arg(columns[i])
                                .arg(widest.text());
      QVERIFY2(std::abs(letters[i] - columns[i]) <= kLetterTolerance * zoom, qPrintable(where));
      for (int j = 0; j < 7; ++j)
        if (j != i) QVERIFY2(std::abs(letters[i] - columns[i]) < std::abs(letters[i] - columns[j]), qPrintable(where));
    }
  }

  static QList<QRegularExpressionMatch> Numbers(const QString& text) {
    QList<QRegularExpressionMatch> numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression("\\S+").globalMatch(text)) numbers << m;
    return numbers;
  }

  // The centres of the letters in the window's coordinates, from the
  // label's own font, where it draws its text.
  static QList<double> LetterCentres(QWidget* form) {
    auto* label = Child<QLabel>(form, "Label8");
    const QString text = label->text();
    const QFontMetricsF metrics(label->font());
    const double left = label->mapTo(form, label->contentsRect().topLeft()).x();
    QList<double> centres;
    for (const QRegularExpressionMatch& letter : Numbers(text)) {
      const double right = metrics.horizontalAdvance(text.left(letter.capturedEnd()));
      centres << left + right - metrics.horizontalAdvance(letter.captured()) / 2;
    }
    return centres;
  }

  // The centres of a row's numbers in the window's coordinates, where the
  // memo has laid them out.
  static QList<double> ColumnCentres(QWidget* form, QPlainTextEdit* memo, const QTextBlock& row) {
    const QRectF block = memo->document()->documentLayout()->blockBoundingRect(row);
    const QTextLine line = row.layout()->lineAt(0);
    const double offset = memo->viewport()->mapTo(form, QPoint(0, 0)).x() + block.x() + row.layout()->position().x();
    QList<double> centres;
    for (const QRegularExpressionMatch& number : Numbers(row.text()))
      centres << offset + (line.cursorToX(number.capturedStart()) + line.cursorToX(number.capturedEnd())) / 2;
    return centres;
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::GrowTest)
#include "grow_test.moc"
