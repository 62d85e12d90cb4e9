// The third page's convergence plot: its series is the core's, pi's line,
// the band and the previous runs are where the figures put them, the
// session's last runs are kept, and the plot's description and labels give
// the figures with the user's separators.
#include "ui/converge_plot.h"

#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <cmath>

#include "report/watched_run.h"
#include "sim/plotted_drop.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/watch_page.h"

namespace buffon::test {
namespace {

constexpr uint32_t kSeed = 77;

// A window started with seed kSeed at spacing and length 20, turned to
// the third page; at a zoom over a screen text height of 13 if one is given.
std::unique_ptr<TForm1> WatchWindow(double zoom = 0) {
  auto form = std::make_unique<TForm1>(nullptr, zoom > 0 ? 13 : 0);
  RunSettings run;
  run.Seed = kSeed;
  run.Count = 1000;
  form->SetFirstRun(run, true);
  if (zoom > 0) form->SetZoom(zoom);
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  if (!QTest::qWaitFor([&] { return form->Activated(); }, 10000)) return nullptr;
  Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
  return form;
}

const TWatchPage& Page(const TForm1* form) {
  const auto* page = form->findChild<TWatchPage*>();
  if (!page) qFatal("no third page");
  return *page;
}

// Presses the page's step buttons for count needles, the hundreds first.
void Drop(const TForm1* form, int count) {
  for (int i = 0; i < count / 100; ++i) Child<QPushButton>(form, "Step100Btn")->click();
  for (int i = 0; i < count % 100 / 10; ++i) Child<QPushButton>(form, "Step10Btn")->click();
  for (int i = 0; i < count % 10; ++i) Child<QPushButton>(form, "StepBtn")->click();
}
void NewRun(const TForm1* form) { Child<QPushButton>(form, "ResetBtn")->click(); }

const QImage& Plot(const TForm1* form) { return Child<TImage>(form, "ConvergeImg")->Canvas().Image(); }
// The plot's pixels are opaque: a pixel's value is its colour's whole.
QRgb At(const TForm1* form, int x, int y) { return Plot(form).pixel(x, y); }
int CountOf(const TForm1* form, QRgb colour) {
  int count = 0;
  const QImage& image = Plot(form);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

// The row of an estimate on the plot, by the axis's ends, as a reader of
// the plot would measure it; an estimate beyond the axis is at its edge.
int RowOf(const ConvergeView& view, double estimate) {
  const double t = std::clamp((view.High - estimate) / (view.High - view.Low), 0.0, 1.0);
  return view.Area.top() + static_cast<int>(std::lround(t * (view.Area.height() - 1)));
}

QString Description(const TForm1* form) { return Child<QWidget>(form, "ConvergeImg")->accessibleDescription(); }

class ConvergePlotTest : public QObject {
  Q_OBJECT
 private slots:
  // After the same needles the page's series is the core's from the same
  // generator state, and a run that ends is kept whole.
  void seriesIsTheCoresAfterTheSameNeedles() {
    auto form = WatchWindow();
    QVERIFY(form);
    WatchedRun core(20, 20, kPictureWidth, kPictureHeight, kSeed);
    for (const int count : {1, 9, 990, 1234}) {
      Drop(form.get(), count);
      for (int i = 0; i < count; ++i) core.Drop();
      QCOMPARE(form->Watched().Series().size(), core.Series().size());
      QVERIFY(form->Watched().Series() == core.Series());
    }
    QVERIFY(core.Series().back().Needles < core.Needles());
    NewRun(form.get());
    QCOMPARE(Page(form.get()).PreviousRuns().size(), size_t{1});
    const std::vector<ConvergencePoint>& kept = Page(form.get()).PreviousRuns().back();
    QVERIFY(kept == core.FinishedSeries());
    QCOMPARE(kept.back().Needles, int64_t{2234});
    QVERIFY(kept.back() == core.Latest());

    // The next run goes on with the generator.
    WatchedRun next(20, 20, kPictureWidth, kPictureHeight, core.GeneratorState());
    Drop(form.get(), 321);
    for (int i = 0; i < 321; ++i) next.Drop();
    QVERIFY(form->Watched().Series() == next.Series());
  }

  // Pi's line is at pi's height across the plot, the band lies around the
  // current estimate out to its interval's ends, and the estimate axis's
  // labels are its ends, pi in the middle.
  void piLineAndBandAreWhereTheFiguresPutThem() {
    auto form = WatchWindow();
    QVERIFY(form);
    Drop(form.get(), 3000);
    const ConvergeView& view = Page(form.get()).Convergence();
    QCOMPARE(view.MostNeedles, int64_t{3000});
    QCOMPARE(view.EstimateLabels.size(), 3);
    QCOMPARE(view.EstimateLabels[1], QString::fromUtf8("\u03c0"));
    QVERIFY(std::abs(view.EstimateLabels[0].toDouble() - view.High) < 0.01);
    QVERIFY(std::abs(view.EstimateLabels[2].toDouble() - view.Low) < 0.01);
    QVERIFY(view.Low < kPi && kPi < view.High);

    const int piRow = RowOf(view, kPi);
    int onPi = 0;
    for (int x = view.Area.left(); x <= view.Area.right(); ++x) onPi += At(form.get(), x, piRow) == kPlotPiColour;
    // The estimate and the dashes cross it here and there.
    QVERIFY2(onPi > view.Area.width() * 3 / 4, qPrintable(QString::number(onPi)));
    for (const int off : {-3, 3})
      QVERIFY(At(form.get(), view.Area.left() + view.Area.width() / 2, piRow + off) != kPlotPiColour);

    // At the right end, the run's latest estimate, its band above and
    // below to the interval's ends, and nothing of the band beyond them.
    const EstimateInterval interval = *form->Watched().Interval();
    const int x = view.Area.right();
    const int estimate = RowOf(view, interval.Estimate);
    const int top = RowOf(view, interval.High), bottom = RowOf(view, interval.Low);
    QVERIFY2(bottom - top >= 8, qPrintable(QString("%1 to %2").arg(top).arg(bottom)));
    QCOMPARE(At(form.get(), x, estimate), kPlotEstimateColour);
    QCOMPARE(At(form.get(), x, top), kPlotBandColour);
    QCOMPARE(At(form.get(), x, bottom), kPlotBandColour);
    for (const int y : {top - 2, bottom + 2}) QVERIFY(At(form.get(), x, y) != kPlotBandColour);
    int band = 0;
    for (int y = top; y <= bottom; ++y) band += At(form.get(), x, y) == kPlotBandColour;
    QVERIFY(band >= bottom - top - 4);

    // The band was wider at the start: a tenth of the needles gives it
    // about sqrt(10) times the height, as the dashed expected band shows.
    const int tenth = view.Area.left() + (view.Area.width() - 1) * 2 / 3;
    int early = 0;
    for (int y = view.Area.top(); y <= view.Area.bottom(); ++y) early += At(form.get(), tenth, y) == kPlotBandColour;
    QVERIFY2(early > 2 * band, qPrintable(QString("%1 against %2").arg(early).arg(band)));
  }

  // A run that ends becomes a previous run in grey beneath the current one;
  // the last kPreviousRunsKept runs are kept, the older ones let go.
  void previousRunsAreGreyAndTheLastAreKept() {
    auto form = WatchWindow();
    QVERIFY(form);
    Drop(form.get(), 500);
    QCOMPARE(CountOf(form.get(), kPlotPreviousColour), 0);
    NewRun(form.get());
    Drop(form.get(), 500);
    const int oneRun = CountOf(form.get(), kPlotPreviousColour);
    QVERIFY2(oneRun > 100, qPrintable(QString::number(oneRun)));
    // A new run without needles leaves nothing behind.
    NewRun(form.get());
    NewRun(form.get());
    QCOMPARE(Page(form.get()).PreviousRuns().size(), size_t{2});

    std::vector<std::vector<ConvergencePoint>> ended;
    for (const auto& run : Page(form.get()).PreviousRuns()) ended.push_back(run);
    for (size_t i = 0; i < kPreviousRunsKept + 3; ++i) {
      Drop(form.get(), 200 + static_cast<int>(i));
      ended.push_back(form->Watched().FinishedSeries());
      NewRun(form.get());
    }
    static_assert(kPreviousRunsKept >= 10);
    const auto& kept = Page(form.get()).PreviousRuns();
    QCOMPARE(kept.size(), kPreviousRunsKept);
    for (size_t i = 0; i < kept.size(); ++i) QVERIFY(kept[i] == ended[ended.size() - kept.size() + i]);
    Drop(form.get(), 300);
    QVERIFY(CountOf(form.get(), kPlotPreviousColour) > 3 * oneRun);
  }

  // The description gives the latest estimate with its interval and the
  // lowest and highest final estimates of the previous runs.
  void descriptionGivesTheFigures() {
    auto form = WatchWindow();
    QVERIFY(form);
    QCOMPARE(Description(form.get()),
             QString("Estimate of pi against needles, 1 to 10 on a logarithmic scale. No estimate yet. "
                     "No previous runs."));
    std::vector<double> finals;
    for (const int count : {40, 700, 150, 2500}) {
      Drop(form.get(), count);
      finals.push_back(form->Watched().Interval()->Estimate);
      NewRun(form.get());
    }
    Drop(form.get(), 1200);
    const EstimateInterval latest = *form->Watched().Interval();
    const auto [lowest, highest] = std::minmax_element(finals.begin(), finals.end());
    const QString expected = QString(
                                 "Estimate of pi against needles, 1 to 1,200 on a logarithmic scale. "
                                 "Latest estimate %1 after 1,200 needles, %2. "
                                 "4 previous runs, final estimates from %3 to %4.")
                                 .arg(latest.Estimate, 0, 'f', 4)
                                 .arg(QString::fromUtf8(UncertaintyText(latest, FormatSettings{})))
                                 .arg(*lowest, 0, 'f', 4)
                                 .arg(*highest, 0, 'f', 4);
    QCOMPARE(Description(form.get()), expected);
  }

  // At twice the size the plot is its picture shown twice as large, each
  // pixel a square of four, and it goes on being drawn from the series.
  void plotIsShownScaledAtAZoom() {
    auto form = WatchWindow(2);
    QVERIFY(form);
    QCOMPARE(form->TextHeight(), 26);
    auto* plot = Child<TImage>(form.get(), "ConvergeImg");
    QCOMPARE(plot->size(), QSize(626, 408));
    Drop(form.get(), 1500);
    QCOMPARE(plot->Canvas().Image().size(), QSize(313, 204));
    QCOMPARE(Page(form.get()).Convergence().MostNeedles, int64_t{1500});
    const QImage shown = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(626, 408));
    const QImage& picture = Plot(form.get());
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        for (const QPoint corner : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)})
          if (shown.pixel(corner) != picture.pixel(x, y)) QFAIL(qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
  }

  // With other regional settings the needle axis's labels and the
  // description take their separators at once.
  void labelsAndDescriptionUseTheUsersSeparators() {
    auto form = WatchWindow();
    QVERIFY(form);
    Drop(form.get(), 12345);
    QCOMPARE(Page(form.get()).Convergence().NeedleLabels.last(), QString("10,000"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(form.get(), &change);
    const ConvergeView& view = Page(form.get()).Convergence();
    QLocale::setDefault(QLocale::c());
    QCOMPARE(view.NeedleLabels.first(), QString("1"));
    QVERIFY2(view.NeedleLabels.contains("1.000"), qPrintable(view.NeedleLabels.join(' ')));
    QCOMPARE(view.NeedleLabels.last(), QString("10.000"));
    QVERIFY(view.EstimateLabels[0].contains(QRegularExpression("^\\d,\\d+$")));
    QVERIFY2(Description(form.get()).contains(QRegularExpression("1 to 12\\.345 on .* Latest estimate \\d,\\d{4} ")),
             qPrintable(Description(form.get())));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::ConvergePlotTest)
#include "converge_plot_test.moc"
