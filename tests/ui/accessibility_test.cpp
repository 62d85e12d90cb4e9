// What the window tells assistive technology through Qt's accessibility
// interfaces, the ones a screen reader's bridge reads: the result texts and
// when they are told, the fields' values, the link's action and key, the
// pictures, the uncertainty of the estimate.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <limits>
#include <map>

#include "tests/ui/test_main.h"
#include "tests/ui/window_fixture.h"
#include "ui/announcer.h"
#include "ui/form1.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"

namespace buffon::test {
namespace {

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }
QString Description(QObject* object) { return Accessible(object)->text(QAccessible::Description); }

class AccessibilityTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  // The result's caption is rewritten for every plotted needle and at each
  // yield; a screen reader reads it, as shown, once the run has ended or
  // stopped: the name changes then, and only then is assistive technology told.
  void resultTextsAreReadAsShownOnceARunEnds() {
    auto* result = Child<TLabel>(form_.get(), "Label1");
    auto* runTime = Child<TLabel>(form_.get(), "TimeLbl");
    QCOMPARE(Name(result), QString("Label1"));
    QCOMPARE(Name(runTime), QString("Run time:"));
    const struct {
      const char* what;
      int item;
      const char* button;
      int stopAtYield;  // 0: runs to its end
    } cases[] = {
        // First, while the result still shows the layout's "Label1".
        {"plotted, 10,000,000 needles", 4, "GraphitBtn", 0},
        {"plotted, 1000 needles", 0, "GraphitBtn", 0},
        {"fast, 1,000,000 needles", 3, "FastCalcBtn", 0},
        {"plotted, stopped at its third yield", 5, "GraphitBtn", 3},
    };
    for (const auto& c : cases) {
      Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(c.item);
      const QString before = Name(result), timeBefore = Name(runTime);
      // At the yields the captions are those of the running drop; the names
      // are still those of the run before.
      int yields = 0;
      QStringList resultNames, timeNames, captionsDuringRun;
      QTimer atYield;
      atYield.setInterval(0);
      connect(&atYield, &QTimer::timeout, this, [&] {
        ++yields;
        resultNames << Name(result);
        timeNames << Name(runTime);
        captionsDuringRun << result->Caption();
        if (yields == c.stopAtYield) Child<QPushButton>(form_.get(), "StopBtn")->click();
      });
      atYield.start();
      Child<QPushButton>(form_.get(), c.button)->click();
      atYield.stop();
      QCOMPARE(resultNames, QStringList(yields, before));
      QCOMPARE(timeNames, QStringList(yields, timeBefore));
      if (c.item >= 4) QVERIFY2(yields >= 2 && captionsDuringRun.back() != before, c.what);
      QString shown = result->Caption();
      shown.replace('\r', '\n');
      QCOMPARE(Name(result), shown);
      QVERIFY2(
          shown.count('\n') == 3 &&
              shown.startsWith(QString("%1 of %2 lines").arg(form_->Run().Crossings).arg(form_->Run().NeedleCount)),
          c.what);
      QCOMPARE(Name(runTime), runTime->text().trimmed());
      QVERIFY2(Name(runTime).startsWith("Run time: ") && Name(runTime).endsWith(" seconds"), c.what);
      // A label with an accessible name tells of nothing when its text changes.
      QVERIFY(!result->accessibleName().isEmpty() && !runTime->accessibleName().isEmpty());
    }
    QCOMPARE(form_->Run().NeedleCount, 2097153);  // stopped at the third yield
  }

  // Qt's accessible spin box reads value, minimum and maximum; a value set
  // through it is typed into the field: clamped, the handler run, coupled.
  void fieldsShowTheirValueAndTakeOneSetThroughIt() {
    auto* spacing = Child<TSpinEdit>(form_.get(), "SpacingEdt");
    auto* needle = Child<TSpinEdit>(form_.get(), "NeedleEdt");
    for (TSpinEdit* field : {spacing, needle}) {
      QAccessibleValueInterface* value = Accessible(field)->valueInterface();
      QVERIFY(value);
      QCOMPARE(value->currentValue().toInt(), 20);
      QCOMPARE(value->minimumValue().toInt(), 5);
      QCOMPARE(value->maximumValue().toInt(), 50);
      QCOMPARE(value->minimumStepSize().toInt(), 1);
    }
    const struct {
      TSpinEdit* field;
      double set;  // a bridge hands the value over as a real
      QString spacingText, needleText;
    } cases[] = {
        {spacing, 7, "7", "14"},                            // the needle at most twice the spacing
        {needle, 45, "23", "45"},                           // and the spacing widened for a long needle
        {spacing, 99, "50", "45"},                          // clamped to the field's bounds
        {needle, 3, "50", "5"},    {needle, 5, "50", "5"},  // the same text: nothing changes
    };
    for (const auto& c : cases) {
      Accessible(c.field)->valueInterface()->setCurrentValue(c.set);
      QCOMPARE(spacing->Text(), c.spacingText);
      QCOMPARE(needle->Text(), c.needleText);
      QCOMPARE(Accessible(c.field)->valueInterface()->currentValue().toInt(), c.field->Value());
    }
    // A text that is no number reads as the field's minimum, as Value does.
    spacing->findChild<QLineEdit*>()->setText("");
    QCOMPARE(Accessible(spacing)->valueInterface()->currentValue().toInt(), 5);
  }

  // A value set through assistive technology is a real number, clamped as
  // one: past the int range it lands on the nearer bound; NaN sets nothing.
  void valuesSetThroughItAreClampedAsRealNumbers() {
    auto* spacing = Child<TSpinEdit>(form_.get(), "SpacingEdt");
    QAccessibleValueInterface* value = Accessible(spacing)->valueInterface();
    const struct {
      double set;
      const char* text;
    } cases[] = {
        {2147483648.0, "50"},
        {-2147483649.0, "5"},
        {std::numeric_limits<double>::infinity(), "50"},
        {-std::numeric_limits<double>::infinity(), "5"},
        {1e300, "50"},
        {-1e300, "5"},
        {std::numeric_limits<double>::quiet_NaN(), "5"},
        {7.4, "7"},
        {49.6, "50"},
        {20.5, "20"},
    };
    for (const auto& c : cases) {
      value->setCurrentValue(c.set);
      QCOMPARE(spacing->Text(), QString(c.text));
      QCOMPARE(value->currentValue().toDouble(), QString(c.text).toDouble());
    }
  }

  // The bottom line is a link: its action opens the home page, and so does
  // the key its description names, while it stays out of the Tab order.
  void bottomLineIsALinkWithAnActionAndAKey() {
    const QUrl home("https://example.org/buffon");
    form_->SetHomePage(home);
    QList<QUrl> opened;
    form_->SetUrlOpener([&](const QUrl& url) {
      opened << url;
      return true;
    });
    auto* link = Child<QWidget>(form_.get(), "StaticText1");
    QAccessibleInterface* accessible = Accessible(link);
    QCOMPARE(accessible->role(), QAccessible::Link);
    // Read as it shows.
    QCOMPARE(accessible->text(QAccessible::Name),
             QString("Buffon's needle: pi from needles dropped on ruled lines. Click here to visit the program's "
                     "home page"));
    QAccessibleActionInterface* action = accessible->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    const QStringList keys = action->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(keys, QStringList{"F1"});
    QVERIFY2(accessible->text(QAccessible::Description).contains(keys[0]), qPrintable(Description(link)));
    QVERIFY(!accessible->state().focusable);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened, QList<QUrl>{home});

    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_VERIFY(form_->Activated());
    for (QWidget* focus :
         {static_cast<QWidget*>(Child<TSpinEdit>(form_.get(), "SpacingEdt")), Child<QWidget>(form_.get(), "Memo3")}) {
      focus->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    }
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.back(), home);
  }

  // The pictures are pictures, and tell what they show at the moment.
  void picturesTellWhatTheyShow() {
    auto* needles = Child<QWidget>(form_.get(), "Image1");
    auto* chart = Child<QWidget>(form_.get(), "Image2");
    QCOMPARE(Accessible(needles)->role(), QAccessible::Graphic);
    QCOMPARE(Accessible(chart)->role(), QAccessible::Graphic);
    QCOMPARE(Description(needles), QString("No needles dropped yet"));
    QCOMPARE(Description(chart), QString("No chart drawn yet"));

    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(1);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    QCOMPARE(Description(needles),
             QString("Grid of lines 20 pixels apart with the first 1000 of 10000 needles 20 pixels long: the 1,000 "
                     "needles drawn make %1 crossings; in all, %2 crossings of 10,000 needles, estimate of pi %3")
                 .arg(form_->Run().DrawnCrossings)
                 .arg(QLocale(QLocale::English).toString(form_->Run().Crossings))
                 .arg(2.0 * form_->Run().NeedleCount / form_->Run().Crossings, 0, 'f', 6));
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(1);
    QVERIFY2(Description(chart).startsWith("Adjusted crossings per needle angle in 361 pixel columns"),
             qPrintable(Description(chart)));
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(0);
    Child<QPushButton>(form_.get(), "FastCalcBtn")->click();
    QCOMPARE(Description(needles), QString("Blank: the fast drop counts its 10000 needles without drawing them"));
  }

  // The estimate's 95% interval is in the result's tooltip and description
  // after a run with a crossing, and no control moves for it.
  void resultCarriesTheUncertaintyOfItsEstimate() {
    auto* result = Child<TLabel>(form_.get(), "Label1");
    const QString description = result->accessibleDescription();
    QCOMPARE(result->toolTip(), QString());
    std::map<QWidget*, QRect> places;
    // The layout's controls, not the parts Qt lays out inside them; the run
    // time sizes itself to its text.
    for (QWidget* w : form_->findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (!name.isEmpty() && !name.startsWith("qt_") && name != "TimeLbl") places[w] = w->geometry();
    }
    QVERIFY(places.size() > 20);

    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    const QStringList tipLines = result->toolTip().split('\n');
    QCOMPARE(tipLines.size(), 2);
    const QString tip = tipLines[0];
    // The second line: the seed of the run, and the command that repeats it.
    const QString seed = QString::number(form_->LastRunSettings().Seed);
    QCOMPARE(tipLines[1], "seed " + seed + ": buffon --seed " + seed + " --count 1000 repeats this");
    // The standard error with two significant digits, the ends to its place.
    const auto match =
        QRegularExpression(R"(^95% interval \d\.(\d+) to \d\.(\d+) \(standard error 0\.(0*[1-9]\d)\)$)").match(tip);
    QVERIFY2(match.hasMatch(), qPrintable(tip));
    QCOMPARE(match.captured(1).size(), match.captured(3).size());
    QCOMPARE(match.captured(2).size(), match.captured(3).size());
    QCOMPARE(Description(result), description + "; " + tip);
    for (const auto& [w, place] : places) QCOMPARE(w->geometry(), place);

    // A run stopped at its first needle, which missed: no estimate, and the
    // result keeps the text of the run before.
    Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(50);
    Child<TSpinEdit>(form_.get(), "NeedleEdt")->SetValue(5);
    QString caption;
    for (int attempt = 0; attempt < 50; ++attempt) {
      caption = result->Caption();
      QTimer::singleShot(0, form_.get(), [this] { Child<QPushButton>(form_.get(), "StopBtn")->click(); });
      Child<QPushButton>(form_.get(), "GraphitBtn")->click();
      if (form_->Run().Crossings == 0) break;
    }
    QCOMPARE(form_->Run().NeedleCount, 1);
    QCOMPARE(form_->Run().Crossings, 0);
    QCOMPARE(result->Caption(), caption);
    // No interval; the seed still repeats the run, to its end.
    const QString stoppedSeed = QString::number(form_->LastRunSettings().Seed);
    QCOMPARE(result->toolTip(), "seed " + stoppedSeed + ": buffon --seed " + stoppedSeed +
                                    " --count 1000 --spacing 50 --length 5 repeats this run, unstopped");
    QCOMPARE(Description(result), description);
  }

  // The end of every drop is told once, as a notification that a screen
  // reader speaks when it is shown: at start-up, after each drop and after a
  // stop, never for a plotted needle; a stop before any crossing says so.
  void everyDropEndIsAnnouncedOnce() {
    auto* announcer = form_->findChild<TAnnouncer*>("Announcer");
    QVERIFY(announcer);
    QCOMPARE(Accessible(announcer)->role(), QAccessible::Notification);
    QCOMPARE(announcer->size(), QSize(0, 0));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    // Each time it is shown, the bridge tells the screen reader.
    int shown = 0;
    ShowCounter counter(announcer, shown);
    auto* result = Child<TLabel>(form_.get(), "Label1");
    // What is said of a finished run: its result's lines as sentences, the
    // run time and the interval.
    const auto expected = [&] {
      const QStringList lines = result->Caption().split('\r');
      // The second line ends in "=", which the third continues.
      return lines[0].simplified() + ". " + lines[1].simplified() + ' ' + lines[2].simplified() + ". " +
             lines[3].simplified() + ". " + Child<TLabel>(form_.get(), "TimeLbl")->text().simplified() + ". " +
             result->toolTip().section('\n', 0, 0) + '.';
    };

    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_VERIFY(form_->Activated());
    QTRY_COMPARE(shown, 1);
    QVERIFY2(announcer->Text().startsWith(QString("%1 of 1000000 lines crossed gridline. Probability adjusted for "
                                                  "ratio of spacing to needle length = p = %1/1000000*20/20 = ")
                                              .arg(form_->Run().Crossings)),
             qPrintable(announcer->Text()));
    QCOMPARE(announcer->Text(), expected());

    const struct {
      const char* what;
      int item;
      const char* button;
      bool stopAtSecondYield;
      const char* before;  // what comes before the result
    } cases[] = {
        {"1000 plotted needles", 0, "GraphitBtn", false, ""},
        {"a fast drop", 3, "FastCalcBtn", false, ""},
        {"a plotted drop stopped at its second yield", 4, "GraphitBtn", true, "Drop stopped after 1048577 needles. "},
    };
    for (const auto& c : cases) {
      Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(c.item);
      int yields = 0;
      QTimer atYield;
      atYield.setInterval(0);
      connect(&atYield, &QTimer::timeout, this, [&] {
        if (++yields == 2 && c.stopAtSecondYield) Child<QPushButton>(form_.get(), "StopBtn")->click();
      });
      atYield.start();
      shown = 0;
      Child<QPushButton>(form_.get(), c.button)->click();
      atYield.stop();
      QVERIFY2(shown == 1, qPrintable(QString("%1: told %2 times").arg(c.what).arg(shown)));
      QCOMPARE(announcer->Text(), c.before + expected());
    }

    // Stopped at the first needle, which missed: the result still shows the
    // run before, so what this one found is said in words.
    Child<TSpinEdit>(form_.get(), "SpacingEdt")->SetValue(50);
    Child<TSpinEdit>(form_.get(), "NeedleEdt")->SetValue(5);
    for (int attempt = 0; attempt < 50 && form_->Run().Crossings != 0; ++attempt) {
      QTimer::singleShot(0, form_.get(), [this] { Child<QPushButton>(form_.get(), "StopBtn")->click(); });
      shown = 0;
      Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    }
    QCOMPARE(form_->Run().Crossings, 0);
    QCOMPARE(shown, 1);
    QVERIFY2(QRegularExpression(R"(^Drop stopped after 1 needle\. The one needle crossed no gridline, so there is no )"
                                R"(estimate of Pi yet\. Run time: +\d+\.\d{3} seconds\.$)")
                 .match(announcer->Text())
                 .hasMatch(),
             qPrintable(announcer->Text()));
  }

  // The result, the run time and the pictures read as text, line by line
  // and word by word, where they show: the result with its interval as a
  // last line below its others, the pictures with what they show.
  void resultAndPicturesReadAsText() {
    Child<TRadioGroup>(form_.get(), "CountGrp")->SetItemIndex(0);
    Child<QPushButton>(form_.get(), "GraphitBtn")->click();
    auto* result = Child<TLabel>(form_.get(), "Label1");
    QAccessibleTextInterface* text = Accessible(result)->textInterface();
    QVERIFY(text);
    const QString all = text->text(0, text->characterCount());
    const QStringList lines = all.split('\n');
    QCOMPARE(lines.mid(0, 4), result->Caption().split('\r'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[4], result->toolTip().section('\n', 0, 0));
    QVERIFY(lines[4].startsWith("95% interval "));

    int start = -1, end = -1;
    const int pLine = static_cast<int>(all.indexOf("p = "));
    QCOMPARE(text->textAtOffset(pLine + 5, QAccessible::LineBoundary, &start, &end).trimmed(), lines[2]);
    QCOMPARE(start, pLine);
    QCOMPARE(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QString::number(form_->Run().Crossings));

    // Each line below the one before, every character within the label, and
    // the character at a character's centre is that character.
    const QRect label(result->mapToGlobal(QPoint(0, 0)), result->size());
    int lineStart = 0, lastTop = -1;
    for (const QString& line : lines) {
      const QRect first = text->characterRect(lineStart);
      QVERIFY2(first.top() > lastTop, qPrintable(line));
      lastTop = first.top();
      for (int i = lineStart; i < lineStart + line.size(); ++i) {
        const QRect r = text->characterRect(i);
        QVERIFY2(label.contains(r), qPrintable(QString("%1 at %2").arg(line).arg(i - lineStart)));
        if (!all[i].isSpace()) QCOMPARE(text->offsetAtPoint(r.center()), i);
      }
      lineStart += static_cast<int>(line.size()) + 1;
    }
    QCOMPARE(text->characterRect(static_cast<int>(all.size())), QRect());

    QAccessibleTextInterface* runTime = Accessible(Child<TLabel>(form_.get(), "TimeLbl"))->textInterface();
    QVERIFY(runTime);
    QCOMPARE(runTime->text(0, runTime->characterCount()), Child<TLabel>(form_.get(), "TimeLbl")->text());

    auto* needles = Child<QWidget>(form_.get(), "Image1");
    QAccessibleTextInterface* picture = Accessible(needles)->textInterface();
    QVERIFY(picture);
    QCOMPARE(picture->text(0, picture->characterCount()), needles->accessibleDescription());
    QCOMPARE(picture->characterRect(0), QRect(needles->mapToGlobal(QPoint(0, 0)), needles->size()));
  }

  // Each page is a panel named by its tab, so that a screen reader says
  // which page the focus comes to.
  void pagesAreNamedPanels() {
    for (const auto& [page, name] :
         {std::pair{"TabSheet1", "Drop needles"}, {"TabSheet2", "Show distribution chart"}}) {
      QCOMPARE(Accessible(Child<QWidget>(form_.get(), page))->role(), QAccessible::Pane);
      QCOMPARE(Name(Child<QWidget>(form_.get(), page)), QString(name));
    }
  }

  // A screen reader reads no blank at either end of a name; the captions keep theirs.
  void namesHaveNoBlanksAtTheirEnds() {
    QCOMPARE(Child<QTabWidget>(form_.get(), "PageControl1")->tabText(1), QString(" Show distribution chart"));
    QStringList names;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
      names << node->text(QAccessible::Name);
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(Accessible(form_.get()));
    QVERIFY(names.contains("Show distribution chart"));
    for (const QString& name : names) QVERIFY2(name == name.trimmed(), qPrintable('"' + name + '"'));
    // The tab list is named by the page shown.
    Child<QTabWidget>(form_.get(), "PageControl1")->setCurrentIndex(1);
    QCOMPARE(Name(Child<QTabWidget>(form_.get(), "PageControl1")->tabBar()), QString("Show distribution chart"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace
}  // namespace buffon::test

BUFFON_TEST_MAIN(buffon::test::AccessibilityTest)
#include "accessibility_test.moc"
