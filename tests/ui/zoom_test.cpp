// The zoom keys: the window and its pictures scaled by steps of the text
// height, during a drop too, with each picture pixel shown as a square.
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/layout_properties.h"
#include "ui/radio_group.h"

namespace buffon::test {
namespace {

class ZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void keysZoomInAndOutAndBack() {
    auto form = StartedWindow({.TextHeight = 13});
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    const struct {
      QKeyCombination key;
      int textHeight;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Plus, 16},  {Qt::CTRL | Qt::Key_Equal, 20}, {Qt::CTRL | Qt::Key_Minus, 16},
        {Qt::CTRL | Qt::Key_Minus, 13}, {Qt::CTRL | Qt::Key_Minus, 10}, {Qt::CTRL | Qt::Key_Minus, 7},
        {Qt::CTRL | Qt::Key_Minus, 7},  {Qt::CTRL | Qt::Key_0, 13},     {Qt::CTRL | Qt::Key_Plus, 16},
        {Qt::CTRL | Qt::Key_Plus, 20},  {Qt::CTRL | Qt::Key_Plus, 26},  {Qt::CTRL | Qt::Key_Plus, 33},
        {Qt::CTRL | Qt::Key_Plus, 39},  {Qt::CTRL | Qt::Key_Plus, 52},  {Qt::CTRL | Qt::Key_Plus, 52},
        {Qt::CTRL | Qt::Key_0, 13},
    };
    for (const auto& step : steps) {
      QTest::keyClick(form.get(), step.key.key(), step.key.keyboardModifiers());
      QCOMPARE(form->TextHeight(), step.textHeight);
      QCOMPARE(form->size(), QSize(ScaleToTextHeight(792, step.textHeight), ScaleToTextHeight(569, step.textHeight)));
      QCOMPARE(picture->size(),
               QSize(ScaleToTextHeight(361, step.textHeight), ScaleToTextHeight(313, step.textHeight)));
      QCOMPARE(Child<QWidget>(form.get(), "Label1")->font().pixelSize(), ScaleToTextHeight(11, step.textHeight));
      QCOMPARE(picture->Canvas().Image().size(), QSize(361, 313));
      // The run time is shown whole at every zoom.
      auto* time = Child<TLabel>(form.get(), "TimeLbl");
      QVERIFY2(time->text().startsWith("Run time: ") && time->width() >= time->sizeHint().width(),
               qPrintable(QString("%1: %2 < %3").arg(time->text()).arg(time->width()).arg(time->sizeHint().width())));
    }
  }

  // A zoom key pressed while a plotted drop yields rescales the window; the
  // drop goes on over the same picture, and its trimmed height (312 rows
  // during a drop) is kept until its end, then restored.
  void zoomDuringADrop() {
    auto form = StartedWindow({.TextHeight = 13});
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    Child<TRadioGroup>(form.get(), "CountGrp")->SetItemIndex(5);
    int pressed = 0;
    QSize during;
    QTimer keys;
    connect(&keys, &QTimer::timeout, form.get(), [&] {
      if (pressed < 2) {
        QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        during = picture->size();
        ++pressed;
      } else {
        Child<QPushButton>(form.get(), "StopBtn")->click();
      }
    });
    keys.start(0);
    Child<QPushButton>(form.get(), "GraphitBtn")->click();
    keys.stop();
    QCOMPARE(pressed, 2);
    QCOMPARE(form->TextHeight(), 20);
    QCOMPARE(during, QSize(ScaleToTextHeight(361, 20), ScaleToTextHeight(312, 20)));
    QCOMPARE(picture->LogicalSize(), QSize(361, 313));
    QCOMPARE(picture->size(), QSize(ScaleToTextHeight(361, 20), ScaleToTextHeight(313, 20)));
    QCOMPARE(form->Run().ColDrops.size(), size_t{361});
    qint64 drops = 0;
    for (const int32_t d : form->Run().ColDrops) drops += d;
    QVERIFY(drops > 1000);
    QCOMPARE(drops, qint64{form->Run().NeedleCount});
    QVERIFY(!Child<QPushButton>(form.get(), "StopBtn")->isVisible());
  }

  // Twice as large, each picture pixel is shown as two by two: the grid line
  // at row 20 is the control's rows 40 and 41.
  void thePictureIsShownScaled() {
    auto form = StartedWindow({.TextHeight = 13, .Zoom = 2});
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "Image1");
    QCOMPARE(picture->size(), QSize(722, 626));
    const QImage canvas = picture->Canvas().Image();
    QCOMPARE(canvas.pixelColor(0, 20), QColor(Qt::blue));
    const QImage shown = picture->grab().toImage();
    QCOMPARE(shown.size(), QSize(722, 626));
    for (const int y : {38, 39, 40, 41, 42, 43}) {
      const QColor expected = canvas.pixelColor(0, y / 2);
      QCOMPARE(shown.pixelColor(0, y), expected);
      QCOMPARE(shown.pixelColor(1, y), expected);
    }
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::ZoomTest)
#include "zoom_test.moc"
