// The third page's repeated runs: pressed, they end the page's run, drop
// their runs from the page's generator at full speed, show the spread of
// the estimates and their figures, tell the end once and hand the page its
// generator back for the next run.
#include "ui/repeat_panel.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "report/repeated_runs.h"
#include "report/watched_run.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/announcer.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

constexpr uint32_t kSeed = 77;

// A window started with seed kSeed and a plotted first drop of 1000
// needles at the given spacing and length, turned to the third page.
std::unique_ptr<TForm1> WindowWithShape(int32_t spacing, int32_t length) {
  auto form = StartedWindow({.Seed = kSeed, .Spacing = spacing, .Length = length});
  if (form) Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
  return form;
}

// The count typed into its field and the size stepped to with the arrow
// keys, as a person chooses them.
void Choose(TForm1* form, int count, int64_t size) {
  auto* edit = Child<TSpinEdit>(form, "RepeatCountEdt");
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QString::number(count));
  auto* sizes = Child<QComboBox>(form, "RepeatSizeCmb");
  sizes->setFocus();
  const auto index = std::find(std::begin(kRepeatSizes), std::end(kRepeatSizes), size) - std::begin(kRepeatSizes);
  while (sizes->currentIndex() < index) QTest::keyClick(sizes, Qt::Key_Down);
  while (sizes->currentIndex() > index) QTest::keyClick(sizes, Qt::Key_Up);
}

// Presses RepeatBtn with the mouse and waits for the repeats to end.
bool ClickAndWait(TForm1* form) {
  QTest::mouseClick(Child<QPushButton>(form, "RepeatBtn"), Qt::LeftButton);
  return QTest::qWaitFor([&] { return !form->Repeats().Running(); }, 60000);
}

// Runs of size needles one after the other from state, as separate runs.
struct SeparateRuns {
  std::vector<WatchedRun> runs;
  uint32_t end;
  SeparateRuns(int32_t spacing, int32_t length, int count, int64_t size, uint32_t state) {
    for (int i = 0; i < count; ++i) {
      runs.emplace_back(spacing, length, kPictureWidth, kPictureHeight, state);
      for (int64_t j = 0; j < size; ++j) runs.back().Drop();
      state = runs.back().GeneratorState();
    }
    end = state;
  }
};

double Figure(const TForm1* form, const char* name) {
  const QString text = Child<TLabel>(form, "RepeatLbl")->Caption();
  const auto match = QRegularExpression(QString(name) + ": (\\d+\\.\\d{4})").match(text);
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class RepeatPanelTest : public QObject {
  Q_OBJECT
 private slots:
  // The page's run of 10 needles ends as a finished run, the repeats are
  // separate runs going on from it, each handed on as it ends, the figures
  // are theirs, and the page's next run goes on after the last.
  void repeatsAreSeparateRunsGoingOnFromThePage() {
    auto form = WindowWithShape(30, 45);
    QVERIFY(form);
    std::vector<std::vector<ConvergencePoint>> ended;
    form->Repeats().SetRunEnded([&](const std::vector<ConvergencePoint>& series) { ended.push_back(series); });
    Child<QPushButton>(form.get(), "Step10Btn")->click();
    // Counted from here: the step has told its own figures.
    int announced = 0;
    auto* announcer = Child<TAnnouncer>(form.get(), "Announcer");
    ShowCounter counter(announcer, announced);
    Choose(form.get(), 5, 100);
    QCOMPARE(Child<QPushButton>(form.get(), "RepeatBtn")->text(), QString("5 runs of 100"));
    QVERIFY(ClickAndWait(form.get()));

    WatchedRun page(30, 45, kPictureWidth, kPictureHeight, kSeed);
    for (int j = 0; j < 10; ++j) page.Drop();
    const SeparateRuns separate(30, 45, 5, 100, page.GeneratorState());
    const auto& finished = form->Repeats().Finished();
    QCOMPARE(finished.size(), size_t{5});
    QCOMPARE(ended.size(), size_t{6});
    QVERIFY(ended[0] == page.Series());
    std::vector<RepeatedRunResult> expected;
    for (size_t i = 0; i < 5; ++i) {
      const WatchedRun& run = separate.runs[i];
      QCOMPARE(finished[i].Crossings, run.Crossings());
      QVERIFY(finished[i].Interval && run.Interval());
      QCOMPARE(finished[i].Interval->Estimate, run.Interval()->Estimate);
      QVERIFY(ended[i + 1] == run.Series());
      expected.push_back({run.Needles(), run.Crossings(), run.Interval()});
    }

    // The figures, by hand from the separate runs.
    double mean = 0, squares = 0;
    for (const auto& r : expected) mean += r.Interval->Estimate / 5;
    for (const auto& r : expected) squares += std::pow(r.Interval->Estimate - mean, 2);
    QCOMPARE(Figure(form.get(), "Mean"), std::round(mean * 1e4) / 1e4);
    QCOMPARE(Figure(form.get(), "Observed SD"), std::round(std::sqrt(squares / 4) * 1e4) / 1e4);
    QCOMPARE(Figure(form.get(), "Predicted SE"), std::round(PredictedStandardError(30, 45, 100) * 1e4) / 1e4);
    QVERIFY(Child<TLabel>(form.get(), "RepeatLbl")->Caption().startsWith("5 of 5 runs of 100"));
    // Told once, with the figures.
    QCOMPARE(announced, 1);
    QVERIFY2(announcer->Text().contains("Mean: ") && announcer->Text().contains("Predicted SE: "),
             qPrintable(announcer->Text()));
    QCOMPARE(form->Repeats().DataCsv(), QString::fromStdString(RepeatedRunsCsv(expected)));
    QCOMPARE(form->Repeats().DataCsv().count("\r\n"), 6);

    // The page's next run is empty and goes on where the repeats ended.
    QCOMPARE(form->Watched().Needles(), int64_t{0});
    QCOMPARE(form->Watched().GeneratorState(), separate.end);
    for (int i = 0; i < 3; ++i) Child<QPushButton>(form.get(), "StepBtn")->click();
    WatchedRun next(30, 45, kPictureWidth, kPictureHeight, separate.end);
    for (int j = 0; j < 3; ++j) next.Drop();
    for (size_t j = 0; j < 3; ++j) QCOMPARE(form->Watched().KeptNeedles()[j].Line, next.KeptNeedles()[j].Line);
  }

  void firstRepeatIsThePlottedDrop_data() {
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("length");
    QTest::newRow("20/20") << 20 << 20;
    QTest::newRow("35/12") << 35 << 12;
    QTest::newRow("10/20") << 10 << 20;
  }
  // With one seed and no needle watched yet, the first repeat of 1000 drops
  // the first page's first plotted drop: the same crossings, the same estimate.
  void firstRepeatIsThePlottedDrop() {
    QFETCH(int, spacing);
    QFETCH(int, length);
    auto form = WindowWithShape(spacing, length);
    QVERIFY(form);
    int handed = 0;
    form->Repeats().SetRunEnded([&](const std::vector<ConvergencePoint>&) { ++handed; });
    Choose(form.get(), 2, 1000);
    QVERIFY(ClickAndWait(form.get()));
    QCOMPARE(handed, 2);  // the page's empty run is no finished run
    const auto& first = form->Repeats().Finished().front();
    QCOMPARE(first.Needles, int64_t{1000});
    QCOMPARE(first.Crossings, static_cast<int64_t>(form->Run().Crossings));
    QVERIFY(first.Interval);
    QCOMPARE(first.Interval->Estimate, EstimateUncertainty(form->Run())->Estimate);
  }

  // The picture: pi's line in the middle, the band of pi +- the predicted
  // error around it, and a dot for each run where its estimate lies on the
  // scale, which is wide enough for four errors and every estimate.
  void spreadPictureShowsPiTheBandAndADotAnEstimate() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    QVERIFY(ClickAndWait(form.get()));  // the default: 20 runs of 1,000
    const auto& finished = form->Repeats().Finished();
    QCOMPARE(finished.size(), size_t{20});
    const QImage image = Child<TImage>(form.get(), "SpreadImg")->Canvas().Image();
    QCOMPARE(image.size(), QSize(217, 88));
    // The one column of pi's colour, top to bottom but where a dot covers it.
    std::vector<int> piColumns;
    for (int x = 0; x < image.width(); ++x) {
      int blue = 0;
      for (int y = 0; y < image.height(); ++y) blue += Pixel(image, x, y) == (kSpreadPiColour & 0xFFFFFF);
      if (blue > image.height() / 2) piColumns.push_back(x);
    }
    QCOMPARE(piColumns.size(), size_t{1});
    QVERIFY(std::abs(piColumns[0] - image.width() / 2) <= 1);
    const double se = PredictedStandardError(20, 20, 1000);
    double half = 4 * se;
    for (const auto& run : finished) half = std::max(half, 1.05 * std::abs(run.Interval->Estimate - kPi));
    const double pixelsPerUnit = (image.width() - kSpreadDot) / (2 * half);
    const int band = static_cast<int>(std::lround(se * pixelsPerUnit));
    for (const int side : {-1, 1}) {
      QCOMPARE(Pixel(image, piColumns[0] + side * (band - 1), 0), kSpreadBandColour & 0xFFFFFF);
      QCOMPARE(Pixel(image, piColumns[0] + side * (band + 2), 0), QRgb(0xFFFFFF));
    }
    // Every black pixel belongs to a dot, 25 to a dot, each dot within a
    // pixel of its estimate's place, standing on the bottom or on another dot.
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) black += Pixel(image, x, y) == 0;
    QCOMPARE(black, 25 * 20);
    for (const auto& run : finished) {
      const int centre = piColumns[0] + static_cast<int>(std::lround((run.Interval->Estimate - kPi) * pixelsPerUnit));
      bool found = false;
      for (int x = centre - 1; x <= centre + 1 && !found; ++x)
        for (int y = image.height() - 1; y >= 4 && !found; --y) {
          bool whole = true;
          for (int dx = -2; dx <= 2; ++dx)
            for (int dy = 0; dy < kSpreadDot; ++dy) whole &= Pixel(image, x + dx, y - dy) == 0;
          found = whole;
        }
      QVERIFY2(found, qPrintable(QString::number(run.Interval->Estimate)));
    }
  }

  // While the repeats run the button stops them and the page's own dropping
  // waits; stopped, the runs finished so far stay, the page gets its
  // generator back, and the stop is told once.
  void buttonStopsTheRepeats() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    Choose(form.get(), 100, 100000);
    auto* button = Child<QPushButton>(form.get(), "RepeatBtn");
    QCOMPARE(button->text(), QString("100 runs of 100,000"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form->Repeats().Running());
    QCOMPARE(button->text(), QString("Stop the runs"));
    QCOMPARE(button->accessibleName(), QString("Stop the runs"));
    for (const char* name : {"PlayBtn", "StepBtn", "Step10Btn", "Step100Btn", "ResetBtn"})
      QVERIFY2(!Child<QPushButton>(form.get(), name)->isEnabled(), name);
    // The window goes on taking events between the slices: the wait's own
    // timer fires and the stop's click is taken while they run.
    QVERIFY(QTest::qWaitFor([&] { return !form->Repeats().Finished().empty(); }, 30000));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!form->Repeats().Running());
    const size_t done = form->Repeats().Finished().size();
    QVERIFY(done >= 1 && done < 100);
    QCOMPARE(button->text(), QString("100 runs of 100,000"));
    for (const char* name : {"PlayBtn", "StepBtn", "Step10Btn", "Step100Btn", "ResetBtn"})
      QVERIFY2(Child<QPushButton>(form.get(), name)->isEnabled(), name);
    QVERIFY(Child<TAnnouncer>(form.get(), "Announcer")->Text().startsWith("Repeated runs stopped; "));
    QVERIFY(Child<TLabel>(form.get(), "RepeatLbl")->Caption().startsWith(QString("%1 of 100 runs").arg(done)));
    QCOMPARE(form->Watched().Needles(), int64_t{0});
    QTest::qWait(100);
    QCOMPARE(form->Repeats().Finished().size(), done);
  }

  // The controls are named and described; the picture says what it shows:
  // how many runs of how many needles, their lowest and highest estimate.
  void controlsAreNamedAndThePictureDescribed() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    auto* picture = Child<TImage>(form.get(), "SpreadImg");
    QCOMPARE(picture->accessibleName(), QString("Spread of the repeated runs"));
    QVERIFY(picture->accessibleDescription().endsWith("no runs yet"));
    QCOMPARE(Child<QComboBox>(form.get(), "RepeatSizeCmb")->accessibleName(), QString("Needles a run"));
    QCOMPARE(Child<QComboBox>(form.get(), "RepeatSizeCmb")->currentText(), QString("1,000 needles"));
    QCOMPARE(Child<TSpinEdit>(form.get(), "RepeatCountEdt")->accessibleName(), QString("Runs"));
    QCOMPARE(Child<TSpinEdit>(form.get(), "RepeatCountEdt")->Value(), 20);
    QCOMPARE(Child<QPushButton>(form.get(), "RepeatBtn")->accessibleName(), QString("20 runs of 1,000"));
    Choose(form.get(), 10, 10000);
    QCOMPARE(Child<QPushButton>(form.get(), "RepeatBtn")->accessibleName(), QString("10 runs of 10,000"));
    QVERIFY(ClickAndWait(form.get()));
    double low = 10, high = 0;
    for (const auto& run : form->Repeats().Finished()) {
      low = std::min(low, run.Interval->Estimate);
      high = std::max(high, run.Interval->Estimate);
    }
    QCOMPARE(picture->accessibleDescription(),
             QString("Dot plot of the estimates of 10 runs of 10,000 needles, from %1 to %2, around pi's line, shaded "
                     "within the predicted standard error %3 of it")
                 .arg(low, 0, 'f', 4)
                 .arg(high, 0, 'f', 4)
                 .arg(PredictedStandardError(20, 20, 10000), 0, 'f', 4));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::RepeatPanelTest)
#include "repeat_panel_test.moc"
