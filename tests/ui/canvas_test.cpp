// The drawing surface: what its operations cover, and the state it keeps.
#include "ui/canvas.h"

#include <QTest>

#include "tests/ui/pixels.h"
#include "tests/ui/test_main.h"
#include "ui/image.h"

namespace buffon::test {
namespace {

// Takes a QColor so that tests can pass Qt::black and the like; rgb() turns it into the QRgb form
// that QImage::pixel also returns.
int Count(const QImage& image, QColor color) { return CountPixels(image, color.rgb()); }

// Each test draws on a small surface of its own and reads the pixels back, by position and by
// count: the count catches stray pixels that the positions checked would miss.
class CanvasTest : public QObject {
  Q_OBJECT
 private slots:
  void newCanvasHasABlackPenOfWidthOne() {
    TCanvas canvas(QSize(10, 10));
    QCOMPARE(canvas.PenColor(), QColor(Qt::black));
    QCOMPARE(canvas.PenWidth(), 1);
  }

  void lineLeavesOutItsEndPoint() {
    TCanvas canvas(QSize(10, 10));
    canvas.MoveTo(2, 3);
    canvas.LineTo(7, 3);
    for (int x = 0; x < 10; ++x) QCOMPARE(canvas.Image().pixel(x, 3) == QColor(Qt::black).rgb(), x >= 2 && x < 7);
    QCOMPARE(Count(canvas.Image(), Qt::black), 5);
    // The pen moved to the end: the next line starts there.
    canvas.LineTo(7, 8);
    // The first line left (7, 3) white; it is black now only as the start of the second line,
    // which in turn leaves out (7, 8).
    QCOMPARE(canvas.Image().pixel(7, 3), QColor(Qt::black).rgb());
    QCOMPARE(canvas.Image().pixel(7, 7), QColor(Qt::black).rgb());
    QCOMPARE(canvas.Image().pixel(7, 8), QColor(Qt::white).rgb());
    // A diagonal line covers one pixel per step of its longer side.
    TCanvas other(QSize(20, 20));
    other.MoveTo(15, 2);
    other.LineTo(3, 8);
    // From (15, 2) to (3, 8) is 12 steps across and 6 down, so 12 pixels with the end left out.
    QCOMPARE(Count(other.Image(), Qt::black), 12);
    // Lines running off the surface are cut.
    other.MoveTo(-50, -50);
    other.LineTo(50, 50);
    // Only a lower bound, since the diagonal may share pixels with the line already there.
    QVERIFY(Count(other.Image(), Qt::black) > 12);
  }

  void lineToEndAddsOnlyItsEndPoint() {
    // A shallow line, a steep one, an exact diagonal, and one of no length, where LineToEnd must
    // still set the single pixel.
    for (const QPoint end : {QPoint(12, 3), QPoint(3, 17), QPoint(9, 9), QPoint(2, 2)}) {
      TCanvas without(QSize(20, 20)), with(QSize(20, 20));
      without.MoveTo(2, 2);
      without.LineTo(end.x(), end.y());
      with.MoveTo(2, 2);
      with.LineToEnd(end.x(), end.y());
      QImage expected = without.Image();
      expected.setPixel(end, QColor(Qt::black).rgb());
      QCOMPARE(with.Image(), expected);
    }
  }

  void rectangleIsFilledAndOutlined() {
    TCanvas canvas(QSize(20, 20));
    canvas.SetBrushColor(Qt::cyan);
    canvas.SetPenColor(Qt::black);
    canvas.Rectangle(2, 3, 12, 9);  // 10 x 6 pixels
    // Right and bottom are exclusive. The outline lies inside the 10 x 6 area: two full rows of
    // 10, and two columns of 4 between them, leaving 8 x 4 for the brush.
    QCOMPARE(Count(canvas.Image(), Qt::black), 2 * 10 + 2 * 4);
    QCOMPARE(Count(canvas.Image(), Qt::cyan), 8 * 4);
    QCOMPARE(canvas.Image().pixel(11, 8), QColor(Qt::black).rgb());
    QCOMPARE(canvas.Image().pixel(12, 9), QColor(Qt::white).rgb());
    canvas.SetBrushColor(Qt::red);
    canvas.FillRect(0, 0, 20, 20);
    // All 400 pixels are red, so FillRect draws no outline in the pen's black.
    QCOMPARE(Count(canvas.Image(), Qt::red), 400);
    QCOMPARE(canvas.BrushColor(), QColor(Qt::red));
  }

  void imageIsMadeAtTheControlsSizeAndKeepsIt() {
    TImage image;
    image.resize(361, 313);
    QVERIFY(!image.HasCanvas());
    // The first call to Canvas() makes the surface; the later resize to 312 rows must neither
    // remake nor crop it.
    QCOMPARE(image.Canvas().Image().size(), QSize(361, 313));
    image.resize(361, 312);
    image.Canvas().SetPenWidth(2);
    QCOMPARE(image.Canvas().Image().size(), QSize(361, 313));
    QCOMPARE(image.Canvas().PenWidth(), 2);  // kept between uses
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::CanvasTest)
#include "canvas_test.moc"
