// The program started on a screen of an extreme pixel density (run with
// QT_FONT_DPI set far from 96): the layout is scaled within its bounds, so
// the window keeps its controls and Image1 its columns, and every drop runs.
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/layout_properties.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

class PixelDensityStartTest : public QObject {
  Q_OBJECT
 private slots:
  void windowIsUsableAtAnyDensity() {
    const double reported = kDesignTextHeight * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 96;
    QVERIFY2(reported < kSmallestTextHeight || reported > kLargestTextHeight,
             qPrintable(QString("run with QT_FONT_DPI far from 96: the text height is %1").arg(reported)));
    const int textHeight = reported < kSmallestTextHeight ? kSmallestTextHeight : kLargestTextHeight;

    TForm1 form;
    auto* image = form.findChild<TImage*>("Image1");
    QCOMPARE(form.findChild<QWidget*>("PageControl1")->font().pixelSize(), textHeight);
    QCOMPARE(image->size(), QSize(ScaleToTextHeight(361, textHeight), ScaleToTextHeight(313, textHeight)));
    const QRect stop = form.findChild<QWidget*>("StopBtn")->geometry();
    QVERIFY(stop.contains(form.findChild<QWidget*>("GraphitBtn")->geometry()));
    QVERIFY(stop.contains(form.findChild<QWidget*>("FastCalcBtn")->geometry()));

    // The first activation's drop, then each drop, over the picture's own 361 columns.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.Activated());
    QCOMPARE(form.Run().NeedleCount, 1000000);
    QCOMPARE(Sum(form.Run().ColDrops), 1000000);
    QCOMPARE(form.Run().ColSine.size(), size_t{361});
    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form.findChild<TSpinEdit*>("SpacingEdt")->SetValue(50);
    form.findChild<QPushButton*>("GraphitBtn")->click();
    QCOMPARE(Sum(form.Run().ColDrops), 1000);
    QCOMPARE(image->Canvas().Image().size(), QSize(361, 313));
    form.findChild<QPushButton*>("FastCalcBtn")->click();
    QCOMPARE(Sum(form.Run().ColDrops), 1000);
    QCOMPARE(form.Run().ColSine.size(), size_t{361});
    form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    QCOMPARE(form.findChild<QWidget*>("Image2")->width(), image->width());
    QVERIFY(form.findChild<QPlainTextEdit*>("Memo3")->toPlainText().count('\n') > 3);
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::PixelDensityStartTest)
#include "pixel_density_test.moc"
