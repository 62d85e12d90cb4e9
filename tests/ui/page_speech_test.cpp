// What a screen reader hears of the pages and the zoom: a page turn tells
// in one sentence what the chart shows and the table's estimate, a zoom key
// the scale it left the window at, and the tab control's stack of pages is
// no "layered pane" said at every page entry.
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/announcer.h"
#include "ui/form1.h"

namespace buffon::test {
namespace {

void PressOn(QWidget* form, QKeyCombination key) {
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : form, key.key(), key.keyboardModifiers());
}

class PageSpeechTest : public QObject {
  Q_OBJECT
 private slots:
  // The table's last line gives the estimate the sentence tells.
  void pageTurnTellsTheChartAndItsEstimateOnce() {
    auto form = StartedWindow();
    QVERIFY(form);
    auto* announcer = Child<TAnnouncer>(form.get(), "Announcer");
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    int shown = 0;
    ShowCounter counter(announcer, shown);

    PressOn(form.get(), Qt::CTRL | Qt::Key_Tab);
    QCOMPARE(pages->currentWidget(), Child<QWidget>(form.get(), "TabSheet2"));
    const QString last = Child<QPlainTextEdit>(form.get(), "Memo3")->toPlainText().split('\n').last();
    const auto estimate = QRegularExpression(R"(^Estimate of Pi: 2\*Sum\(C\)/Sum\(B\)= (\d\.\d{4}) $)").match(last);
    QVERIFY2(estimate.hasMatch(), qPrintable(last));
    QCOMPARE(shown, 1);
    QCOMPARE(announcer->Text(),
             "The chart shows the adjusted crossings per needle angle in 13 bins of columns under the sine curve, "
             "and the table estimates pi at " +
                 estimate.captured(1) + '.');

    // The third page tells nothing of the chart.
    PressOn(form.get(), Qt::CTRL | Qt::Key_Tab);
    QCOMPARE(pages->currentWidget(), Child<QWidget>(form.get(), "TabSheet3"));
    QCOMPARE(shown, 1);

    // A drop that ends with the chart's page shown rebuilds the page and
    // tells the drop's result, once, not the chart.
    PressOn(form.get(), Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
    QCOMPARE(shown, 2);
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    QTRY_COMPARE(shown, 3);
    QVERIFY2(announcer->Text().contains(" of 1000 lines crossed gridline."), qPrintable(announcer->Text()));
  }

  // Each zoom key tells the scale it left, the same one again at either end
  // of the steps.
  void zoomKeysTellTheNewScale() {
    auto form = StartedWindow({.TextHeight = 13});
    QVERIFY(form);
    auto* announcer = Child<TAnnouncer>(form.get(), "Announcer");
    int shown = 0;
    ShowCounter counter(announcer, shown);
    const struct {
      QKeyCombination key;
      const char* told;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Plus, "Zoom 125%"},  {Qt::CTRL | Qt::Key_Equal, "Zoom 150%"},
        {Qt::CTRL | Qt::Key_Minus, "Zoom 125%"}, {Qt::CTRL | Qt::Key_Minus, "Zoom 100%"},
        {Qt::CTRL | Qt::Key_Minus, "Zoom 75%"},  {Qt::CTRL | Qt::Key_Minus, "Zoom 50%"},
        {Qt::CTRL | Qt::Key_Minus, "Zoom 50%"},  {Qt::CTRL | Qt::Key_0, "Zoom 100%"},
    };
    int pressed = 0;
    for (const auto& step : steps) {
      PressOn(form.get(), step.key);
      ++pressed;
      QCOMPARE(shown, pressed);
      QCOMPARE(announcer->Text(), QString(step.told));
    }
  }

  // The stack holds the pages, each still a panel named by its tab, but is
  // itself no control a screen reader names.
  void pageStackHoldsThePagesUnnamed() {
    TForm1 form;
    auto* stack = Child<QTabWidget>(&form, "PageControl1")->findChild<QStackedWidget*>();
    QVERIFY(stack);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(stack);
    QCOMPARE(node->role(), QAccessible::Client);
    QVERIFY(node->text(QAccessible::Name).isEmpty());
    QStringList pages;
    for (int i = 0; i < node->childCount(); ++i)
      if (node->child(i)->role() == QAccessible::Pane) pages << node->child(i)->text(QAccessible::Name);
    pages.sort();
    QCOMPARE(pages, (QStringList{"Drop needles", "Show distribution chart", "Watch the needles fall"}));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::PageSpeechTest)
#include "page_speech_test.moc"
