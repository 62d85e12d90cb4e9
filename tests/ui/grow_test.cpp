// Everything in the window grows with the zoom: the table's font and the
// letters over its columns, the run time's text, the radio circles and the
// spin arrows beside their labels.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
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

// A letter's ink may stand this many pixels off its column's centre at
// every zoom.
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

  void radioCirclesStayBesideTheirLabels_data() {
    QTest::addColumn<double>("zoom");
    for (const double zoom : {0.5, 0.75, 1.0, 2.0, 4.0}) QTest::addRow("zoom %g", zoom) << zoom;
  }
  // Each item's circle lies left of its text, the text whole within its
  // button and the buttons within the frame; the circles grow from their
  // size at zoom 1 as the zoom does.
  void radioCirclesStayBesideTheirLabels() {
    QFETCH(double, zoom);
    const int designCircle = Circle(StartedWindow({.TextHeight = 13}).get(), 0).height();
    QVERIFY(designCircle >= 10);
    auto form = StartedWindow({.TextHeight = 13, .Zoom = zoom});
    QVERIFY(form);
    auto* group = Child<TRadioGroup>(form.get(), "CountGrp");
    const QRect frame = group->contentsRect();
    for (int i = 0; i < group->Items().size(); ++i) {
      auto* button = group->Button(i);
      const QRect circle = Circle(form.get(), i);
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
      const QRect text(contents.left(), contents.top(), button->fontMetrics().horizontalAdvance(button->text()),
                       contents.height());
      const QString where =
          QString("zoom %1, \"%2\": circle %3..%4 (%5 high; %6 at zoom 1), text %7..%8, button %9 wide")
              .arg(zoom)
              .arg(button->text())
              .arg(circle.left())
              .arg(circle.right())
              .arg(circle.height())
              .arg(designCircle)
              .arg(text.left())
              .arg(text.right())
              .arg(button->width());
      QVERIFY2(!circle.intersects(text) && circle.right() < text.left(), qPrintable(where));
      QVERIFY2(text.right() < button->width(), qPrintable(where));
      QVERIFY2(button->geometry().right() <= frame.right(), qPrintable(where));
      QVERIFY2(std::abs(circle.height() - designCircle * zoom) <= std::max(1.0, 0.1 * designCircle * zoom),
               qPrintable(where));
    }
  }

  void spinArrowsGrowWithTheZoom_data() {
    QTest::addColumn<double>("zoom");
    for (const double zoom : {0.5, 1.0, 2.0, 4.0}) QTest::addRow("zoom %g", zoom) << zoom;
  }
  // The arrows are drawn as large as their buttons, which grow with the
  // zoom from their size at zoom 1; the text field keeps clear of them, and
  // a click on the drawn up arrow steps the value.
  void spinArrowsGrowWithTheZoom() {
    QFETCH(double, zoom);
    const ArrowSizes design = MeasureArrow(1, false);
    QVERIFY(design.Arrow.width() >= 5);
    const ArrowSizes zoomed = MeasureArrow(zoom, true);
    const QString sizes = QString("zoom %1: button %2 x %3, arrow %4 x %5; at zoom 1 %6 x %7 and %8 x %9")
                              .arg(zoom)
                              .arg(zoomed.Button.width())
                              .arg(zoomed.Button.height())
                              .arg(zoomed.Arrow.width())
                              .arg(zoomed.Arrow.height())
                              .arg(design.Button.width())
                              .arg(design.Button.height())
                              .arg(design.Arrow.width())
                              .arg(design.Arrow.height());
    const auto grew = [zoom](int size, int designSize) {
      return std::abs(size - designSize * zoom) <= std::max(2.0, 0.2 * designSize * zoom);
    };
    QVERIFY2(grew(zoomed.Button.width(), design.Button.width()), qPrintable(sizes));
    QVERIFY2(grew(zoomed.Arrow.width(), design.Arrow.width()), qPrintable(sizes));
  }

  // After every zoom step the run time shows its whole text: the seconds
  // are drawn, right of "Run time:".
  void runTimeKeepsItsTextAtEveryStep() {
    auto form = StartedWindow({.TextHeight = 13});
    QVERIFY(form);
    auto* time = Child<TLabel>(form.get(), "TimeLbl");
    const QString text = time->text();
    QVERIFY2(text.startsWith("Run time: ") && text.endsWith(" seconds"), qPrintable(text));
    ZoomToSmallest(form.get());
    for (const ZoomStep& step : kSteps) {
      QCOMPARE(form->TextHeight(), step.TextHeight);
      QCOMPARE(time->text(), text);
      // Where the seconds are drawn, in the window: right of the caption's
      // first words, within the width the whole text needs.
      const QFontMetrics metrics(time->font());
      const QPoint at = time->mapTo(form.get(), time->contentsRect().topLeft());
      const int from = metrics.horizontalAdvance("Run time: "), to = metrics.horizontalAdvance(text);
      const QImage shot = form->grab(QRect(at.x() + from, at.y(), to - from, metrics.height())).toImage();
      // Ink, not the page's light grey: the small text of zoom 0.5 is drawn
      // in mid greys on Windows, so anything clearly darker counts.
      int dark = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 160;
      QVERIFY2(dark >= 2 * step.TextHeight,
               qPrintable(QString("zoom %1: %2 dark pixels where \"%3\" ends; the label %4 wide")
                              .arg(step.Zoom)
                              .arg(dark)
                              .arg(text.mid(10))
                              .arg(time->width())));
      QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
    }
  }

 private:
  // Where the style draws item's circle in CountGrp, in its button.
  static QRect Circle(QWidget* form, int item) {
    if (!form) qFatal("no window");
    QAbstractButton* button = Child<TRadioGroup>(form, "CountGrp")->Button(item);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
  }

  struct ArrowSizes {
    QRect Button, Arrow;
  };

  // SpacingEdt's up button at zoom and the drawn arrow's ink on it; with
  // click, a click on the arrow's centre steps the value.
  static ArrowSizes MeasureArrow(double zoom, bool click) {
    auto form = StartedWindow({.TextHeight = 13, .Zoom = zoom});
    if (!form) qFatal("no window");
    auto* edit = Child<QAbstractSpinBox>(form.get(), "SpacingEdt");
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.buttonSymbols = edit->buttonSymbols();
    option.subControls =
        QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    option.frame = edit->hasFrame();
    ArrowSizes sizes;
    sizes.Button = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, edit);
    const QRect field = Child<QLineEdit>(edit, "qt_spinbox_lineedit")->geometry();
    if (field.right() >= sizes.Button.left())
      QTest::qFail(qPrintable(QString("zoom %1: the text field reaches %2, the arrows start at %3")
                                  .arg(zoom)
                                  .arg(field.right())
                                  .arg(sizes.Button.left())),
                   __FILE__, __LINE__);
    const QImage shot = edit->grab().toImage();
    for (int y = sizes.Button.top(); y <= sizes.Button.bottom(); ++y)
      for (int x = sizes.Button.left(); x <= sizes.Button.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 160) sizes.Arrow |= QRect(x, y, 1, 1);
    if (click && !sizes.Arrow.isEmpty()) {
      const int before = edit->property("Value").toInt();
      QTest::mouseClick(edit, Qt::LeftButton, {}, sizes.Arrow.center());
      if (edit->property("Value").toInt() != before + 1)
        QTest::qFail(qPrintable(QString("zoom %1: a click on the up arrow left %2").arg(zoom).arg(before)), __FILE__,
                     __LINE__);
    }
    return sizes;
  }

  // The letters over the widest row of numbers shown, as the memo lays it out.
  void CheckLetters(QWidget* form, QPlainTextEdit* memo, double zoom) {
    const QList<double> letters = DrawnLetterCentres(form, Child<QLabel>(form, "Label8"));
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
    double worst = 0;
    QString where;
    for (int i = 0; i < 7; ++i) {
      const QString letter = QString("zoom %1: letter %2 at %3, its column at %4 in \"%5\"")
                                 .arg(zoom)
                                 .arg(QChar('A' + i))
                                 .arg(letters[i])
                                 .arg(columns[i])
                                 .arg(widest.text());
      if (std::abs(letters[i] - columns[i]) > worst) {
        worst = std::abs(letters[i] - columns[i]);
        where = letter;
      }
      for (int j = 0; j < 7; ++j)
        if (j != i) QVERIFY2(std::abs(letters[i] - columns[i]) < std::abs(letters[i] - columns[j]), qPrintable(letter));
    }
    QVERIFY2(worst <= kLetterTolerance, qPrintable(where));
  }

  static QList<QRegularExpressionMatch> Numbers(const QString& text) {
    QList<QRegularExpressionMatch> numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression("\\S+").globalMatch(text)) numbers << m;
    return numbers;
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
