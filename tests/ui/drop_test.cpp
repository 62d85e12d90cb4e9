// The plotted drop in the window: what it draws, writes and shows, STOP
// taken at a yield, the error box, and the regional separators.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "report/checked_math.h"
#include "report/summary.h"
#include "sim/random.h"
#include "tests/ui/pixels.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/canvas.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

constexpr QRgb kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// The same drop again, away from the window: each needle drawn as the window
// draws it, alone on a canvas of its own and all together over the grid, with
// the crossings it was counted with.
class ReplayHost : public PlottedDropHost {
 public:
  ReplayHost(const RunState& run, QSize size, const std::vector<int32_t>& grid)
      : run_(run), size_(size), grid_(grid), picture_(size) {
    picture_.SetPenColor(Qt::blue);
    for (const int32_t row : grid) {
      picture_.MoveTo(0, row);
      picture_.LineTo(size.width(), row);
    }
    picture_.SetPenColor(Qt::black);
  }

  void DrawNeedle(const NeedleLine& line) override {
    crossingsBefore_.push_back(run_.Crossings);
    TCanvas alone(size_);
    for (TCanvas* canvas : {&alone, &picture_}) {
      canvas->MoveTo(line.X1, line.Y1);
      canvas->LineToEnd(line.X2, line.Y2);
    }
    // The grid rows between the needle's highest and lowest black pixel.
    int top = size_.height(), bottom = -1;
    for (int y = 0; y < size_.height(); ++y)
      for (int x = 0; x < size_.width(); ++x)
        if (alone.Image().pixel(x, y) == kBlack) top = std::min(top, y), bottom = std::max(bottom, y);
    linesPassed_.push_back(static_cast<int32_t>(
        std::count_if(grid_.begin(), grid_.end(), [&](int32_t row) { return row >= top && row <= bottom; })));
  }
  void ShowSummary(int32_t) override {}
  bool YieldAndCheckStop() override { return false; }

  // Needles whose pixels pass other grid lines than they were counted crossing.
  int Disagreeing() const {
    int disagreeing = 0;
    for (size_t j = 0; j < linesPassed_.size(); ++j) {
      const int32_t after = j + 1 < crossingsBefore_.size() ? crossingsBefore_[j + 1] : run_.Crossings;
      disagreeing += linesPassed_[j] != after - crossingsBefore_[j];
    }
    return disagreeing;
  }
  size_t Needles() const { return linesPassed_.size(); }
  const QImage& Picture() const { return picture_.Image(); }

 private:
  const RunState& run_;
  QSize size_;
  std::vector<int32_t> grid_;
  TCanvas picture_;
  std::vector<int32_t> crossingsBefore_, linesPassed_;
};

// Each needle of the same drop again, drawn alone, looked for in the
// window's picture: a needle off the picture has no pixels of its own, one
// cut at its edge ends outside it, and one under another drawing is missing.
class FoundHost : public PlottedDropHost {
 public:
  FoundHost(const QImage& picture, int trimmedHeight) : picture_(picture), trimmedHeight_(trimmedHeight) {}

  void DrawNeedle(const NeedleLine& line) override {
    ++needles_;
    const QRect trimmed(0, 0, picture_.width(), trimmedHeight_);
    if (!trimmed.contains(line.X1, line.Y1) || !trimmed.contains(line.X2, line.Y2)) {
      ++notWhole_;
      return;
    }
    TCanvas alone(picture_.size());
    alone.MoveTo(line.X1, line.Y1);
    alone.LineToEnd(line.X2, line.Y2);
    int own = 0, missing = 0;
    for (int y = 0; y < picture_.height(); ++y)
      for (int x = 0; x < picture_.width(); ++x)
        if (alone.Image().pixel(x, y) == kBlack) ++own, missing += picture_.pixel(x, y) != kBlack;
    notWhole_ += own == 0 || missing > 0;
  }
  void ShowSummary(int32_t) override {}
  bool YieldAndCheckStop() override { return false; }

  int Needles() const { return needles_; }
  int NotWhole() const { return notWhole_; }

 private:
  const QImage& picture_;
  int trimmedHeight_;
  int needles_ = 0, notWhole_ = 0;
};

class DropTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() {
    form_.reset();
    QLocale::setDefault(QLocale::c());
  }

  void thousandNeedlesAreDrawnOnTheirGrid() {
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();

    const RunState& run = form_->Run();
    QCOMPARE(run.NeedleCount, 1000);
    QCOMPARE(Sum(run.ColDrops), 1000);
    QCOMPARE(Sum(run.ColCrossings), int64_t{run.Crossings});
    const QImage& image = Child<TImage>(form_.get(), "Image1")->Canvas().Image();
    QCOMPARE(image.size(), QSize(361, 313));

    // Blue only on the 15 grid rows 20, 40, ... 300, each drawn across the whole width but where needles lie over it.
    QList<int> blueRows;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
      int blue = 0;
      for (int x = 0; x < image.width(); ++x) {
        blue += image.pixel(x, y) == kBlue;
        black += image.pixel(x, y) == kBlack;
      }
      if (blue > 0) blueRows << y;
      if (blue > 0) QVERIFY2(blue > image.width() / 2, qPrintable(QString("row %1").arg(y)));
    }
    QList<int> expectedRows;
    for (int y = 20; y <= 300; y += 20) expectedRows << y;
    QCOMPARE(blueRows, expectedRows);
    QVERIFY(black > 1000 * 10);  // a thousand needles of about 20 pixels
    // Row 312, hidden while the image was trimmed, holds no grid line.
    for (int x = 0; x < image.width(); ++x) QVERIFY(image.pixel(x, 312) != kBlue);

    const QString text = Child<TLabel>(form_.get(), "Label1")->Caption();
    QCOMPARE(text, QString::fromUtf8(*ResultText(run, 1000, form_->Settings())));
    QVERIFY(text.startsWith(QString("%1 of 1000 lines crossed gridline\r").arg(run.Crossings)));
    QCOMPARE(text.count('\r'), 3);
    QVERIFY(Child<TLabel>(form_.get(), "TimeLbl")->Caption().startsWith("Run time: "));
    QVERIFY(Child<TLabel>(form_.get(), "TimeLbl")->Caption().endsWith(" seconds"));

    QVERIFY(Child<QWidget>(form_.get(), "StopBtn")->isHidden());
    QCOMPARE(Child<QWidget>(form_.get(), "Image1")->height(), 313);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  // What the class counts in the picture is what the program counted: the
  // window's picture is the grid with the needles of the same drop replayed,
  // and each of them, drawn alone, passes the grid lines it was counted crossing.
  void eachNeedleIsDrawnWhereItWasCounted() {
    const struct { int spacing, length; } shapes[] = {{20, 20}, {10, 20}, {50, 5}, {13, 26}};
    for (const auto& shape : shapes) {
      Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(shape.spacing);
      Child<TSpinEdit>(form_.get(), "NeedleEdt")->SetValue(shape.length);
      Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
      const uint32_t seed = 20261224u + static_cast<uint32_t>(shape.spacing);
      ProgramRandom().State = seed;
      Child<QPushButton>(form_.get(), "GraphitBtn")->click();
      const QImage& image = Child<TImage>(form_.get(), "Image1")->Canvas().Image();

      RunState run;
      ResetRunState(run, 0, image.width());
      run.NeedleCount = 1000;
      run.Spacing = shape.spacing;
      run.NeedleLength = shape.length;
      const int height = TrimmedHeight(image.height(), 2);
      ReplayHost host(run, image.size(), GridRows(height, shape.spacing));
      Random random;
      random.State = seed;
      PlottedNeedleLoop(run, random, host, {shape.spacing / 2.0, shape.length / 2.0, image.width(), height});

      const QString what = QString("spacing %1, length %2").arg(shape.spacing).arg(shape.length);
      QCOMPARE(run.Crossings, form_->Run().Crossings);
      QCOMPARE(host.Needles(), size_t{1000});
      QVERIFY2(host.Picture() == image, qPrintable(what));
      QVERIFY2(host.Disagreeing() == 0, qPrintable(QString("%1: %2 needles").arg(what).arg(host.Disagreeing())));
    }
  }

  // Spacing 50 leaves a strip of 11 rows under its last line, where a needle
  // of 5 placed below the line would end past the picture or lie wholly
  // beyond it: the picture shows every one of the 1,000 needles whole.
  void everyNeedleIsWholeOnThePicture() {
    Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(50);
    Child<TSpinEdit>(form_.get(), "NeedleEdt")->SetValue(5);
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    for (const uint32_t seed : {20261225u, 7u, 424242u}) {
      ProgramRandom().State = seed;
      Child<QPushButton>(form_.get(), "GraphitBtn")->click();
      const QImage& image = Child<TImage>(form_.get(), "Image1")->Canvas().Image();

      RunState run;
      ResetRunState(run, 0, image.width());
      run.NeedleCount = 1000;
      run.Spacing = 50;
      run.NeedleLength = 5;
      const int height = TrimmedHeight(image.height(), 2);
      FoundHost host(image, height);
      Random random;
      random.State = seed;
      PlottedNeedleLoop(run, random, host, {25.0, 2.5, image.width(), height});

      QCOMPARE(run.Crossings, form_->Run().Crossings);
      QCOMPARE(host.Needles(), 1000);
      QVERIFY2(host.NotWhole() == 0,
               qPrintable(QString("seed %1: %2 needles not whole on the picture").arg(seed).arg(host.NotWhole())));
    }
  }

  void aSecondDropStartsFromAWhiteImage() {
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    const QImage& image = Child<TImage>(form_.get(), "Image1")->Canvas().Image();
    const int black = CountPixels(image, kBlack);
    // Two runs' needles would leave about twice as many black pixels.
    QVERIFY(black < 1000 * 25);
    QCOMPARE(form_->Run().NeedleCount, 1000);
  }

  void startUpDropAndStopCoveringTheDropButtons() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // The first activation ran a drop with the layout's settings.
    QVERIFY(form_->Activated());
    QCOMPARE(form_->Run().NeedleCount, 1000000);
    QCOMPARE(Sum(form_->Run().ColDrops), 1000000);
    QVERIFY(Child<TLabel>(form_.get(), "Label1")->Caption().contains(" of 1000000 lines crossed gridline"));
    // The keyboard focus starts on the tab strip.
    QCOMPARE(QApplication::focusWidget(), Child<QTabWidget>(form_.get(), "PageControl1")->tabBar());

    // A click where the drop button lies, made at the first yield of a long
    // drop, reaches STOP, which lies over it.
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(4);
    auto* graphit = Child<QPushButton>(form_.get(), "GraphitBtn");
    const QPoint where = graphit->mapTo(form_.get(), graphit->rect().center());
    bool stopVisibleAtClick = false;
    QTimer::singleShot(0, this, [&] {
      stopVisibleAtClick = !Child<QWidget>(form_.get(), "StopBtn")->isHidden();
      QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, where);
    });
    graphit->click();
    QVERIFY(stopVisibleAtClick);
    QCOMPARE(form_->Tag, 1);
    QCOMPARE(form_->Run().NeedleCount, 1);
    QCOMPARE(Sum(form_->Run().ColDrops), int64_t{1});
    QVERIFY(Child<QWidget>(form_.get(), "StopBtn")->isHidden());
    if (form_->Run().Crossings > 0) QVERIFY(Child<TLabel>(form_.get(), "Label1")->Caption().startsWith("1 of 1 lines"));
  }

  void fastDropCountsWithoutDrawing() {
    // A plotted drop first, so that there is a grid and needles to clear.
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(30);
    Child<TSpinEdit>(form_.get(), "NeedleEdt")->SetValue(10);
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(2);
    Child<QPushButton>(form_.get(), "FastCalcBtn")->click();

    const RunState& run = form_->Run();
    QCOMPARE(run.NeedleCount, 100000);
    QCOMPARE(Sum(run.ColDrops), int64_t{100000});
    QCOMPARE(Sum(run.ColCrossings), int64_t{run.Crossings});
    QCOMPARE(run.ColCrossings[0], 0);
    const QString text = Child<TLabel>(form_.get(), "Label1")->Caption();
    QVERIFY2(text.contains(QString("\rp = %1/100000*2/2 = ").arg(run.Crossings)), qPrintable(text));
    QVERIFY(text.endsWith(QString::asprintf(" Estimate of Pi= 2/p= %.6f", 2.0 * 100000 / run.Crossings)));
    // Neither grid nor needles: the image is white all over.
    const QImage& image = Child<TImage>(form_.get(), "Image1")->Canvas().Image();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgb());
    QVERIFY(Child<QWidget>(form_.get(), "StopBtn")->isHidden());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(form_->Tag, 0);
  }

  // The box shows the message as written, markup in it too.
  void errorLeavingAHandlerIsShownAndTheWindowGoesOn() {
    const struct {
      std::function<void()> handler;
      QString shown;
    } errors[] = {
        {[] { throw FloatError(kDivisionByZeroText); }, "Floating point division by zero."},
        {[] { throw std::runtime_error("<b>bold</b> & <i>not</i>"); }, "<b>bold</b> & <i>not</i>."},
    };
    for (const auto& error : errors) {
      QString shownText, shownTitle;
      QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
      Qt::TextFormat shownFormat = Qt::AutoText;
      QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        shownFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
      });
      form_->RunGuarded(error.handler);
      QCOMPARE(shownText, error.shown);
      QCOMPARE(shownTitle, QGuiApplication::applicationDisplayName());
      QCOMPARE(shownIcon, QMessageBox::Critical);
      QCOMPARE(shownFormat, Qt::PlainText);
    }

    bool ran = false;
    form_->RunGuarded([&] { ran = true; });
    QVERIFY(ran);
  }

  void localeChangeSwitchesTheSeparators() {
    QCOMPARE(form_->Settings().DecimalSeparator, U'.');
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form_.get(), &change);
    QCOMPARE(form_->Settings().DecimalSeparator, U',');
    QCOMPARE(form_->Settings().ThousandSeparator, U'.');
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    QVERIFY(Child<TLabel>(form_.get(), "Label1")->Caption().contains(QRegularExpression("= 0,\\d\\d\\d\r")));
    QVERIFY(Child<TLabel>(form_.get(), "TimeLbl")->Caption().contains(QRegularExpression("\\d,\\d\\d\\d seconds")));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::DropTest)
#include "drop_test.moc"
