// The window as its layout describes it: every control's class, parent,
// place, size, text, font, visibility and the Tab key's order.
#include <QAbstractButton>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include "tests/ui/test_main.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/radio_group.h"
#include "ui/spin_edit.h"
#include "ui/static_text.h"

namespace buffon::test {
namespace {

// Builds the form and compares what Qt reports of its controls with values written out here. The
// table in controlsAreAsTheLayoutSays() holds one Row per named control, and Text() gives the text
// of a widget whatever its class, so that one loop can check them all. The other tests cover what
// the table cannot hold: the window and its pages, the font really used, the room for captions,
// the settings, the Tab order, and the layout at another scale or window size. Controls are found
// by object name, so renaming one in the form breaks the tests that look it up.
QString Text(QWidget* w) {
  // Asked before QLabel, so that a widget which is both answers with its Caption(). The last
  // return gives an empty text for the pictures and the page control, matching the {} in their
  // rows.
  if (auto* label = qobject_cast<TLabel*>(w)) return label->Caption();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
  if (auto* group = qobject_cast<TRadioGroup*>(w)) return group->title();
  if (auto* spin = qobject_cast<TSpinEdit*>(w)) return spin->Text();
  return {};
}

// The memo texts are compared character by character with toPlainText(): doubled spaces, a space
// before a line end and the spelling all count, and lines are parted by a single \n.
const char* const kMemo1 =
    "Buffon's Needles algorithm  estimates Pi by \n"
    "counting crossings of needles dropped  \n"
    "randomly on a grid of horizontal lines and \n"
    "counting line crossings. \n"
    "\n"
    " Accurate estimates require several milllion \n"
    "trials, making it  an interesting but rather poor \n"
    "estimator of Pi.";
const char* const kMemo2 =
    "Here is a probability chart of number of line\n"
    "crossings/imagewidth plotted against the angle of the \n"
    "needle.  Angles are calculated for every pixel in the \n"
    "image width.  This is currently 360 so each line represents \n"
    "Pi/360 radians or 1/2 degree.  For the simplest case with  \n"
    "needle length equal to line spacing,  the probability that a \n"
    "needle dropped at angle theta will cross a line is \n"
    "sine(theta) (the red curve).  1.0.   For other spacings and \n"
    "lengths, the \"crossings\" number is adjusted by the ratio of \n"
    "spacing to needle length.\n"
    "\n"
    "For angles from 0 to 180 degrees, (0 to Pi radians), the \n"
    "area under  this curve, 1/2 cycle of sin(theta) is 2/Pi .  So, \n"
    "since p=2/Pi, the estimate of Pi, given P, is Pi = 2/P.\n"
    "\n"
    "Actual values are listed in a table belw the chart.";
// The last line has no \n after it; one more would add an empty line to the memo and fail the
// comparison.
const char* const kMemo4 =
    "A: Angle of needles in degrees (Theta)\n"
    "B: Number needles at this angle that crossed a line \n"
    "    (adjusted for line spacing and  needle length).\n"
    "C; Number of needles at this angle (should be about the \n"
    "     same for each angle}\n"
    "D: Probability of crossing (B/C)\n"
    "E: Sine of Theta\n"
    "F: Sum of the rectangle areas.  Cumulative sum of \n"
    "   (Probability[A] * (Pi/360) )  \n"
    "G: Integral of Sine Theta (0 to A)  (Area under  the  red \n"
    "    curve}";

// What one control should be. The geometry is x, y, width and height within the parent, the text
// is what Text() returns, and the font is the one in effect, whether set on the control or
// inherited.
struct Row {
  const char* name;
  const char* className;
  const char* parent;
  QRect geometry;
  QString text;
  int fontPixels;
  bool bold;
  bool visible;
};

// Each test gets its own form, so a drop or a resize in one cannot show in the next. Only the
// resizing test shows it; the rest read a form that was never on the screen.
class LayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void controlsAreAsTheLayoutSays() {
    // Label4's text is put together from counted spaces: 1 + 37 + 5 + 38 + 2 = 83 characters,
    // which stretch the scale from 0 to Pi under the chart.
    const Row rows[] = {
        {"StaticText1",
         "buffon::TStaticText",
         "Form1",
         {0, 549, 792, 20},
         "Buffon's needle: pi from needles dropped on ruled lines. Click here to visit the program's home page",
         13,
         false,
         true},
        {"PageControl1", "QTabWidget", "Form1", {0, 0, 792, 549}, {}, 13, true, true},
        {"Image1", "buffon::TImage", "TabSheet1", {352, 24, 361, 313}, {}, 13, true, true},
        {"Label1", "buffon::TLabel", "TabSheet1", {32, 368, 273, 113}, "Label1", 11, true, true},
        {"Label2", "buffon::TLabel", "TabSheet1", {184, 32, 89, 16}, "Line spacing", 13, true, true},
        {"Label3", "buffon::TLabel", "TabSheet1", {184, 88, 98, 16}, "Needle length", 13, true, true},
        {"TimeLbl", "buffon::TLabel", "TabSheet1", {32, 488, 65, 16}, "Run time:", 13, true, true},
        {"Label7",
         "buffon::TLabel",
         "TabSheet1",
         {184, 136, 129, 49},
         " Note: Needle length limited to two times the line spacing ",
         11,
         false,
         true},
        {"StopBtn", "QPushButton", "TabSheet1", {32, 200, 289, 73}, "STOP", 19, true, false},
        {"CountGrp", "buffon::TRadioGroup", "TabSheet1", {32, 32, 121, 129}, "Needles to drop", 13, true, true},
        {"SpacingEdt", "buffon::TSpinEdit", "TabSheet1", {184, 56, 81, 26}, "20", 13, true, true},
        {"NeedleEdt", "buffon::TSpinEdit", "TabSheet1", {184, 104, 81, 26}, "20", 13, true, true},
        {"GraphitBtn",
         "QPushButton",
         "TabSheet1",
         {32, 208, 289, 25},
         "Drop needles (1st 1000 plotted)",
         13,
         false,
         true},
        {"FastCalcBtn",
         "QPushButton",
         "TabSheet1",
         {32, 240, 289, 25},
         "Fast drop (assumes needle length=spacing)",
         13,
         false,
         true},
        {"Memo1", "buffon::TMemo", "TabSheet1", {400, 344, 281, 145}, kMemo1, 13, false, true},
        {"Image2", "buffon::TImage", "TabSheet2", {400, 32, 361, 257}, {}, 13, false, true},
        {"Label4",
         "buffon::TLabel",
         "TabSheet2",
         {400, 296, 369, 25},
         "0" + QString(37, ' ') + "Angle" + QString(38, ' ') + "Pi",
         13,
         true,
         true},
        {"Label5", "buffon::TLabel", "TabSheet2", {376, 24, 21, 16}, "1.0", 13, true, true},
        {"Label6", "buffon::TLabel", "TabSheet2", {376, 280, 21, 16}, "0.0", 13, true, true},
        {"Label8",
         "buffon::TLabel",
         "TabSheet2",
         {408, 328, 302, 20},
         "A       B       C       D       E        F       G",
         16,
         true,
         true},
        {"Label9", "buffon::TLabel", "TabSheet2", {24, 312, 94, 16}, "Column Legend", 13, false, true},
        {"Memo2", "buffon::TMemo", "TabSheet2", {24, 24, 345, 273}, kMemo2, 13, false, true},
        {"Memo4", "buffon::TMemo", "TabSheet2", {24, 328, 345, 185}, kMemo4, 13, false, true},
        {"Memo3", "buffon::TTableMemo", "TabSheet2", {408, 352, 345, 161}, "", 13, false, true},
    };
    for (const Row& row : rows) {
      auto* w = form_->findChild<QWidget*>(row.name);
      QVERIFY2(w, row.name);
      // The class name is compared as well, since a cast would accept a base class: a plain
      // QPlainTextEdit in place of a TMemo passes Text() but fails here. The name carries its
      // namespace, as the meta-object gives it.
      QCOMPARE(w->metaObject()->className(), row.className);
      QCOMPARE(w->parentWidget()->objectName(), QString(row.parent));
      // The column letters size themselves to their text, spaced to stand over the table's columns.
      const bool sized = QByteArray(row.name) == "Label8";
      // For Label8 the position is compared and the size must equal its own size hint, so the 302
      // by 20 in its row is not used. For the others the whole rectangle must match.
      if (sized ? w->pos() != row.geometry.topLeft() || w->size() != w->sizeHint() : w->geometry() != row.geometry)
        QFAIL(qPrintable(QString("%1 geometry").arg(row.name)));
      QCOMPARE(Text(w), row.text);
      // QFAIL with a built message names the control and the font found; a plain comparison would
      // show two numbers and not say which row they belong to.
      if (w->font().pixelSize() != row.fontPixels || w->font().bold() != row.bold)
        QFAIL(qPrintable(QString("%1 font %2 bold %3").arg(row.name).arg(w->font().pixelSize()).arg(w->font().bold())));
      // isHidden() tells the control's own state. isVisible() would be false for all of them, as
      // the form itself is not shown. STOP is the one row expected to be hidden at the start.
      QCOMPARE(!w->isHidden(), row.visible);
    }
  }

  void windowAndPages() {
    QCOMPARE(form_->windowTitle(), QString("Form1"));
    // The icon of the desktop entry it belongs to.
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.buffon.Buffon"));
    // An icon whose picture failed to load has no sizes to offer, so asking for the largest and
    // the smallest also proves that both were loaded.
    QVERIFY(form_->windowIcon().availableSizes().contains(QSize(256, 256)));
    QVERIFY(form_->windowIcon().availableSizes().contains(QSize(16, 16)));
    // The height is that of the pages and the link below them: 549 + 20 = 569.
    QCOMPARE(form_->size(), QSize(792, 569));
    QCOMPARE(form_->font().pixelSize(), 11);
    auto* pages = form_->findChild<QTabWidget*>("PageControl1");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QString("Drop needles"));
    QCOMPARE(pages->tabText(1), QString(" Show distribution chart"));
    QCOMPARE(pages->tabText(2), QString("Watch the needles fall"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet1"));
    QCOMPARE(pages->widget(1)->font().pixelSize(), 13);
    // The page control's font is bold, so the second page has to set its own weight; otherwise its
    // memos and legend would inherit bold.
    QVERIFY(!pages->widget(1)->font().bold());
  }

  // The window is drawn in the built-in Liberation Sans, regular and bold,
  // on every platform and whatever fonts the system has.
  void windowFontFamily() {
    // QFontInfo tells which font was matched, while QFont would merely repeat the family asked
    // for, even where another one had taken its place.
    QCOMPARE(QFontInfo(form_->font()).family(), QString("Liberation Sans"));
    QFont bold = form_->font();
    bold.setBold(true);
    QCOMPARE(QFontInfo(bold).family(), QString("Liberation Sans"));
    // Bold is looked up on its own, because the regular face being found does not prove that the
    // bold one is.
    QVERIFY(QFontInfo(bold).bold());
  }

  // No caption is cut: every label's and button's text fits the room its
  // control gives it, at this screen's pixel density.
  void captionsFitTheirControls() {
    // The form is not shown, so its layouts may not have placed their widgets yet. Activating them
    // first gives the widths measured below their real values.
    for (QLayout* layout : form_->findChildren<QLayout*>()) layout->activate();
    for (QWidget* w : form_->findChildren<QWidget*>()) {
      QString text;
      int room = 0;
      // A label with word wrap breaks its lines to fit, so its width proves nothing. It falls
      // through both branches with an empty text and is skipped below.
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap()) {
        text = label->text();
        room = label->contentsRect().width();
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
        // The style knows how much of a button its frame, or the round mark of a radio button,
        // takes away. The option carries the button's size and state to it, and the rectangle it
        // returns is the room left for the caption.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const bool radio = qobject_cast<QRadioButton*>(button);
        room = button->style()
                   ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option,
                                    button)
                   .width();
      }
      // Passes over widgets without a caption and unnamed ones, such as those Qt makes for its own
      // use.
      if (text.isEmpty() || w->objectName().isEmpty()) continue;
      // Each line is measured by itself, as the lines stand below each other: the widest one has
      // to fit, not their sum.
      for (const QString& line : text.split('\n')) {
        const int width = w->fontMetrics().horizontalAdvance(line);
        QVERIFY2(width <= room,
                 qPrintable(QString("%1: \"%2\" is %3 pixels in %4").arg(w->objectName(), line).arg(width).arg(room)));
      }
    }
  }

  void settingsOfTheControls() {
    auto* group = form_->findChild<TRadioGroup*>("CountGrp");
    QCOMPARE(group->Items(), (QStringList{"1,000", "10,000", "100,000", "1,000,000", "10,000,000", "100,000,000"}));
    // Index 3 is 1,000,000 needles. The Tab order below and the keyboard test both count on this
    // item being the checked one.
    QCOMPARE(group->ItemIndex(), 3);
    for (const char* name : {"SpacingEdt", "NeedleEdt"}) {
      auto* spin = form_->findChild<TSpinEdit*>(name);
      QCOMPARE(spin->MinValue(), 5);
      QCOMPARE(spin->MaxValue(), 50);
      QCOMPARE(spin->Value(), 20);
    }
    auto* link = form_->findChild<TStaticText*>("StaticText1");
    // The link takes no focus, which is why it is absent from the order in tabKeyOrder().
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    // Tested as a flag, since the alignment may hold a vertical part too.
    QVERIFY(link->alignment() & Qt::AlignHCenter);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!link->text().isEmpty());
    for (const char* name : {"Memo3", "Memo4"})
      QCOMPARE(form_->findChild<QWidget*>(name)->palette().color(QPalette::Base), QColor(128, 255, 255));
    for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"}) {
      auto* memo = form_->findChild<QPlainTextEdit*>(name);
      // The table memo can hold hundreds of lines, so its bar is always there; the three memos
      // with fixed texts have none.
      QCOMPARE(memo->verticalScrollBarPolicy(),
               QString(name) == "Memo3" ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QVERIFY(!memo->isReadOnly());
    }
    QVERIFY(form_->findChild<TLabel*>("Label1")->wordWrap());
    QVERIFY(form_->findChild<TLabel*>("Label7")->wordWrap());
    // The first picture has no canvas on a new form, so a test must drop needles before it reads
    // Canvas() there.
    QVERIFY(!form_->findChild<TImage*>("Image1")->HasCanvas());
  }

  void tabKeyOrder() {
    // The radio group is one stop, at its selected item.
    QStringList expected = {"StopBtn", "CountGrpItem3"};
    // The order runs through both pages: Memo1 ends the first, and Memo2 to Memo4 are on the
    // second.
    expected << "SpacingEdt"
             << "NeedleEdt"
             << "GraphitBtn"
             << "FastCalcBtn"
             << "Memo1"
             << "Memo2"
             << "Memo3"
             << "Memo4";
    QStringList chain;
    QWidget* w = form_->findChild<QWidget*>("PageControl1");
    // The focus chain is a ring, so the number of steps is limited: with a control missing, the
    // loop still ends and the comparison below fails. The chain also holds hidden widgets, so STOP
    // is met here although the Tab key passes it over.
    for (int i = 0; i < 200 && chain.size() < expected.size(); ++i) {
      w = w->nextInFocusChain();
      // Widgets the Tab key cannot reach are left out, and so are those not in the list, such as
      // the other radio items.
      if (w->focusPolicy() & Qt::TabFocus && expected.contains(w->objectName())) chain << w->objectName();
    }
    QCOMPARE(chain, expected);
  }

  // On a screen where the window font is 26 pixels high instead of 13,
  // everything doubles; the pictures keep their own pixels, which the drop
  // and the chart work from, and are shown twice as large.
  void otherPixelDensityScalesTheLayout() {
    // 26 over the design's 13 gives the factor 2. The window of 792 by 569 becomes 1584 by 1138,
    // and a caption font of 11 pixels becomes 22.
    TForm1 form(nullptr, 26);
    QCOMPARE(form.size(), QSize(1584, 1138));
    QCOMPARE(form.findChild<QWidget*>("Image1")->geometry(), QRect(704, 48, 722, 626));
    QCOMPARE(form.findChild<QWidget*>("Image2")->geometry(), QRect(800, 64, 722, 514));
    QCOMPARE(form.findChild<QWidget*>("StaticText1")->geometry(), QRect(0, 1098, 1584, 40));
    const QRect stop = form.findChild<QWidget*>("StopBtn")->geometry();
    // STOP covers the two drop buttons when it appears: doubled, it reaches from 400 to 546, and
    // they lie at 416 to 466 and 480 to 530. The three share one parent, so their rectangles can
    // be compared directly.
    QVERIFY(stop.contains(form.findChild<QWidget*>("GraphitBtn")->geometry()));
    QVERIFY(stop.contains(form.findChild<QWidget*>("FastCalcBtn")->geometry()));
    QCOMPARE(form.findChild<QWidget*>("Label1")->font().pixelSize(), 22);
    QCOMPARE(form.findChild<QWidget*>("StopBtn")->font().pixelSize(), 38);
    QCOMPARE(form.findChild<QWidget*>("Label2")->font().pixelSize(), 26);  // the page font, inherited

    form.findChild<TRadioGroup*>("CountGrp")->SetItemIndex(0);
    form.findChild<QPushButton*>("GraphitBtn")->click();
    // The run counts the picture's own 361 columns, not the 722 it is shown across. If it took the
    // shown width, the results would depend on the screen.
    QCOMPARE(form.Run().ColSine.size(), size_t{361});
    QCOMPARE(form.findChild<QWidget*>("Image2")->width(), 722);
    QCOMPARE(form.findChild<TImage*>("Image1")->Canvas().Image().size(), QSize(361, 313));
    form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    QCOMPARE(form.findChild<TImage*>("Image2")->Canvas().Image().size(), QSize(361, 257));
    // 1000 needles over 361 columns, as at the design scale: 13 bins.
    QCOMPARE(form.findChild<QPlainTextEdit*>("Memo3")->toPlainText().split(QChar(10)).size(), 13 + 3);
  }

  void resizingMovesOnlyTheOuterControls() {
    // Shown first, because Qt holds back the resize event of a hidden window until it is shown,
    // and the outer controls would keep their old places.
    form_->show();
    form_->resize(1000, 700);
    // The link keeps its 20 pixels at the bottom and the pages take the rest: 700 - 20 = 680.
    QCOMPARE(form_->findChild<QWidget*>("PageControl1")->geometry(), QRect(0, 0, 1000, 680));
    QCOMPARE(form_->findChild<QWidget*>("StaticText1")->geometry(), QRect(0, 680, 1000, 20));
    QCOMPARE(form_->findChild<QWidget*>("Image1")->geometry(), QRect(352, 24, 361, 313));
    QCOMPARE(form_->findChild<QWidget*>("GraphitBtn")->geometry(), QRect(32, 208, 289, 25));
    // Smaller than the controls need: Image1 ends at 352 + 361 = 713, beyond the width of 500. It
    // must be cut off there, not moved or shrunk, and the window must accept the size.
    form_->resize(500, 400);
    QCOMPARE(form_->findChild<QWidget*>("StaticText1")->geometry(), QRect(0, 380, 500, 20));
    QCOMPARE(form_->findChild<QWidget*>("Image1")->geometry(), QRect(352, 24, 361, 313));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace
}  // namespace buffon::test

// The moc output is included after the class because the Q_OBJECT class is defined in this source
// file and has no header from which it could be compiled separately.
BUFFON_TEST_MAIN(buffon::test::LayoutTest)
#include "layout_test.moc"
