// The third page: its needles are the first page's plotted drop's, drawn
// red when they crossed and black when not, dropped by steps, keys and the
// timer at the speed set, paused and started anew.
#include "ui/watch_page.h"

#include <QAccessible>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "report/watched_run.h"
#include "sim/plotted_drop.h"
#include "tests/plotted_lines_host.h"
#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

constexpr uint32_t kSeed = 77;

// A window started with seed kSeed and a plotted first drop of 1000
// needles at the given spacing and length.
std::unique_ptr<TForm1> WindowWithShape(int32_t spacing, int32_t length) {
  return StartedWindow({.Seed = kSeed, .Spacing = spacing, .Length = length});
}

using LineHost = PlottedLinesHost;

QWidget* Focus() { return QApplication::focusWidget(); }
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(Focus(), key, modifiers); }

// The figures the page shows: n and k.
std::pair<int64_t, int64_t> ShownCounts(const TForm1* form) {
  const QString text = Child<TLabel>(form, "WatchLbl")->Caption();
  const auto n = QRegularExpression("Needles n: ([\\d,]+)").match(text);
  const auto k = QRegularExpression("Crossings k: ([\\d,]+)").match(text);
  if (!n.hasMatch() || !k.hasMatch()) return {-1, -1};
  return {n.captured(1).remove(',').toLongLong(), k.captured(1).remove(',').toLongLong()};
}

QRgb Pixel(const TForm1* form, int x, int y) {
  return Child<TImage>(form, "WatchImg")->Canvas().Image().pixel(x, y) & 0xFFFFFF;
}
bool IsNeedleColour(QRgb c) { return c == (kCrossedNeedleColour & 0xFFFFFF) || c == 0; }
QRgb ColourOf(const PlottedNeedle& n) { return n.Crossings > 0 ? kCrossedNeedleColour & 0xFFFFFF : 0; }
// The pixels a needle drawn kLatestNeedleWidth wide may cover.
QRect Footprint(const NeedleLine& l) {
  return QRect(QPoint(std::min(l.X1, l.X2), std::min(l.Y1, l.Y2)), QPoint(std::max(l.X1, l.X2), std::max(l.Y1, l.Y2)))
      .adjusted(-1, -1, 1, 1);
}

class WatchPageTest : public QObject {
  Q_OBJECT
 private slots:
  void firstNeedlesAreTheFirstPagesDrop_data() {
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("length");
    QTest::newRow("20/20") << 20 << 20;
    QTest::newRow("10/20") << 10 << 20;
    QTest::newRow("35/12") << 35 << 12;
    QTest::newRow("5/10") << 5 << 10;
  }
  // With one seed, the page's first run drops the first page's first plotted
  // needles: by the core's record of that drop at 1, 10 and 1000 needles, and
  // at 1000 by the two pictures' pixels.
  void firstNeedlesAreTheFirstPagesDrop() {
    QFETCH(int, spacing);
    QFETCH(int, length);
    auto form = WindowWithShape(spacing, length);
    QVERIFY(form);
    QCOMPARE(form->Run().Spacing, spacing);
    QCOMPARE(form->Run().NeedleLength, length);

    RunState run;
    ResetRunState(run, 0, kPictureWidth);
    run.NeedleCount = 1000;
    run.Spacing = spacing;
    run.NeedleLength = length;
    Random random;
    random.State = kSeed;
    LineHost drop(run);
    PlottedNeedleLoop(run, random, drop, WatchedGeometry(spacing, length, kPictureWidth, kPictureHeight));
    QCOMPARE(static_cast<int64_t>(form->Run().Crossings), drop.CrossingsOfFirst(1000));

    // To the page by the keyboard, then 1, 10 and 1000 needles by keys and buttons.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Child<QTabWidget>(form.get(), "PageControl1")->currentWidget()->objectName(), QString("TabSheet3"));
    const auto checkFirst = [&](size_t n) {
      const auto& kept = form->Watched().KeptNeedles();
      if (kept.size() != n) return false;
      for (size_t j = 0; j < n; ++j)
        if (kept[j].Line != drop.lines[j] || kept[j].Crossings != drop.CrossingsOf(j)) return false;
      return ShownCounts(form.get()) == std::pair<int64_t, int64_t>(int64_t(n), drop.CrossingsOfFirst(n));
    };
    QCOMPARE(ShownCounts(form.get()), (std::pair<int64_t, int64_t>(0, 0)));
    Key(Qt::Key_Right);
    QVERIFY(checkFirst(1));
    Child<QPushButton>(form.get(), "StepBtn")->click();
    for (int i = 0; i < 8; ++i) Key(Qt::Key_Right);
    QVERIFY(checkFirst(10));
    for (int i = 0; i < 9; ++i) Key(Qt::Key_Right, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    Child<QPushButton>(form.get(), "Step10Btn")->click();
    QVERIFY(checkFirst(1000));
    QCOMPARE(ShownCounts(form.get()).second, static_cast<int64_t>(form->Run().Crossings));

    // The first page's picture has a needle pixel exactly where the page
    // has one, but around the needle just dropped, which is drawn wide.
    const QImage first = Child<TImage>(form.get(), "Image1")->Canvas().Image();
    const QRect latest = Footprint(drop.lines.back());
    int needlePixels = 0;
    for (int y = 0; y < first.height(); ++y) {
      for (int x = 0; x < first.width(); ++x) {
        if (latest.contains(x, y)) continue;
        const bool onFirst = (first.pixel(x, y) & 0xFFFFFF) == 0;
        needlePixels += onFirst;
        if (onFirst != IsNeedleColour(Pixel(form.get(), x, y)))
          QFAIL(qPrintable(QString("pixel %1, %2 differs").arg(x).arg(y)));
      }
    }
    QVERIFY(needlePixels > 1000);
  }

  // Each needle is red when it crossed a line and black when not; the one
  // just dropped is drawn wide in its colour.
  void crossedNeedlesAreRedTheOthersBlack() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    auto* step = Child<QPushButton>(form.get(), "StepBtn");
    for (int i = 0; i < 40; ++i) step->click();
    const auto& kept = form->Watched().KeptNeedles();
    QCOMPARE(kept.size(), size_t{40});
    int red = 0, black = 0;
    for (size_t j = 0; j + 1 < kept.size(); ++j) {
      for (const QPoint end : {QPoint(kept[j].Line.X1, kept[j].Line.Y1), QPoint(kept[j].Line.X2, kept[j].Line.Y2)}) {
        // A needle counted near the last line may reach past the picture, as on the first page.
        if (!QRect(QPoint(0, 0), Child<TImage>(form.get(), "WatchImg")->Canvas().Image().size()).contains(end))
          continue;
        bool covered = false;
        for (size_t later = j + 1; later < kept.size(); ++later) covered |= Footprint(kept[later].Line).contains(end);
        if (covered) continue;
        QCOMPARE(Pixel(form.get(), end.x(), end.y()), ColourOf(kept[j]));
        (kept[j].Crossings > 0 ? red : black) += 1;
      }
    }
    QVERIFY(red > 10);
    QVERIFY(black > 10);
    const PlottedNeedle& last = kept.back();
    const QSize size = Child<TImage>(form.get(), "WatchImg")->Canvas().Image().size();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const QPoint p(last.Line.X1 + dx, last.Line.Y1 + dy);
        if (QRect(QPoint(0, 0), size).contains(p)) QCOMPARE(Pixel(form.get(), p.x(), p.y()), ColourOf(last));
      }
    QVERIFY(Child<TLabel>(form.get(), "WatchLegendLbl")->Caption().startsWith("Red: crossed a line"));
  }

  // Space starts and pauses, the steps add 1, 10 and 100 needles, and Home
  // starts a new run that goes on with the generator.
  void pauseStepsAndNewRun() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    Child<QSlider>(form.get(), "SpeedTrk")->setValue(4);  // 50 a second
    auto* play = Child<QPushButton>(form.get(), "PlayBtn");
    Key(Qt::Key_Space);
    QCOMPARE(play->text(), QString("Pause"));
    QCOMPARE(play->accessibleName(), QString("Pause"));
    QVERIFY(QTest::qWaitFor([&] { return form->Watched().Needles() >= 5; }, 5000));
    Key(Qt::Key_Space);
    QCOMPARE(play->text(), QString("Start"));
    QCOMPARE(play->accessibleName(), QString("Start"));
    const int64_t paused = form->Watched().Needles();
    QTest::qWait(300);
    QCOMPARE(form->Watched().Needles(), paused);
    QCOMPARE(ShownCounts(form.get()).first, paused);
    Key(Qt::Key_Right);
    QCOMPARE(form->Watched().Needles(), paused + 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(form->Watched().Needles(), paused + 11);
    Key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(form->Watched().Needles(), paused + 111);
    Child<QPushButton>(form.get(), "Step100Btn")->click();
    QCOMPARE(form->Watched().Needles(), paused + 211);
    const int64_t first = form->Watched().Needles();

    Key(Qt::Key_Home);
    QCOMPARE(form->Watched().Needles(), int64_t{0});
    QVERIFY(Child<TLabel>(form.get(), "WatchLbl")->Caption().contains("no estimate yet"));
    for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);
    // The second run's needles follow the first run's in one sequence.
    WatchedRun whole(20, 20, kPictureWidth, kPictureHeight, kSeed);
    for (int64_t j = 0; j < first + 5; ++j) whole.Drop();
    for (size_t j = 0; j < 5; ++j)
      QCOMPARE(form->Watched().KeptNeedles()[j].Line, whole.KeptNeedles()[static_cast<size_t>(first) + j].Line);
  }

  // The first page's settings go into the next run, bounded as the first
  // page's drop bounds them; a change during a run is said until then.
  void settingsApplyFromTheNextRun() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    auto* pages = Child<QTabWidget>(form.get(), "PageControl1");
    pages->setCurrentIndex(2);
    Child<QPushButton>(form.get(), "Step10Btn")->click();
    Child<TSpinEdit>(form.get(), "NeedleEdt")->SetValue(30);
    QCOMPARE(form->Watched().Run().NeedleLength, 20);
    QVERIFY(Child<TLabel>(form.get(), "WatchLbl")->Caption().contains("needle length 30 apply from the next run"));
    Child<QPushButton>(form.get(), "ResetBtn")->click();
    QCOMPARE(form->Watched().Run().NeedleLength, 30);
    QVERIFY(!Child<TLabel>(form.get(), "WatchLbl")->Caption().contains("next run"));

    // A spacing typed beyond the edit's bounds is taken at its bound.
    pages->setCurrentIndex(0);
    auto* spacing = Child<TSpinEdit>(form.get(), "SpacingEdt");
    spacing->setFocus();
    spacing->selectAll();
    QTest::keyClicks(spacing, "99");
    pages->setCurrentIndex(2);
    Child<QPushButton>(form.get(), "ResetBtn")->click();
    QCOMPARE(form->Watched().Run().Spacing, 50);
  }

  // Every control of the page has a name and a description for assistive
  // technology, the page is a panel named by its tab, and the field says
  // how many needles it shows and how many of them crossed.
  void everyControlIsNamedAndTheFieldDescribed() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    auto* page = Child<QWidget>(form.get(), "TabSheet3");
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(page);
    QCOMPARE(panel->role(), QAccessible::Pane);
    QCOMPARE(panel->text(QAccessible::Name), QString("Watch the needles fall"));
    const QList<QWidget*> controls = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 16);
    for (QWidget* control : controls) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
      QVERIFY2(!node->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(control->objectName()));
      QVERIFY2(!node->text(QAccessible::Description).isEmpty(), qPrintable(control->objectName()));
    }
    // Each button's tooltip names the key that presses it.
    for (const auto& [button, key] : {std::pair{"PlayBtn", "(Space)"},
                                      {"StepBtn", "(Right)"},
                                      {"Step10Btn", "(Shift+Right)"},
                                      {"Step100Btn", "(Ctrl+Right)"},
                                      {"ResetBtn", "(Home)"}})
      QVERIFY2(Child<QPushButton>(form.get(), button)->toolTip().endsWith(key), button);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    for (int i = 0; i < 3; ++i) Child<QPushButton>(form.get(), "Step10Btn")->click();
    const auto& kept = form->Watched().KeptNeedles();
    const auto crossed =
        std::count_if(kept.begin(), kept.end(), [](const PlottedNeedle& n) { return n.Crossings > 0; });
    QCOMPARE(Child<QWidget>(form.get(), "WatchImg")->accessibleDescription(),
             QString("30 needles dropped, %1 of them crossed a line").arg(crossed));
  }

  // At 10 needles a second, about 10 have fallen after a second.
  void tenASecondDropsAboutTenInASecond() {
    auto form = WindowWithShape(20, 20);
    QVERIFY(form);
    Child<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(2);
    auto* speed = Child<QSlider>(form.get(), "SpeedTrk");
    speed->setValue(3);
    QCOMPARE(Child<TLabel>(form.get(), "SpeedLbl")->Caption(), QString("Speed: 10 needles a second"));
    Child<QPushButton>(form.get(), "PlayBtn")->click();
    QTest::qWait(1000);
    const int64_t n = form->Watched().Needles();
    Child<QPushButton>(form.get(), "PlayBtn")->click();
    QVERIFY2(n >= 5 && n <= 20, qPrintable(QString::number(n)));
  }
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::WatchPageTest)
#include "watch_page_test.moc"
