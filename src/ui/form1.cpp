#include "ui/form1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "report/checked_math.h"
#include "report/error_text.h"
#include "report/summary.h"
#include "report/uncertainty.h"
#include "sim/clock.h"
#include "sim/fast_drop.h"
#include "ui/announcer.h"
#include "ui/application.h"
#include "ui/layout_properties.h"
#include "ui/page_bridge.h"
#include "ui/table_fonts.h"

namespace buffon {

namespace {
// A window may never be activated: without a window manager, on a compositor
// with no seat, or under focus-stealing prevention. The first activation's
// work then starts this long after the window was first exposed, a moment in
// which an activation would have come.
constexpr int kActivationFallbackMs = 150;

// The outer size the window is centred by.
constexpr int kOuterWidth = 800, kOuterHeight = 600;

// Where a window outer pixels long starts when centred on the screen's
// pixels first..last, or at first when it is longer. In 64 bits: a screen
// reported from a scale factor that is no number may span all of int.
int CentredStart(int first, int last, int outer) {
  const int64_t free = int64_t{last} - first + 1 - outer;
  return static_cast<int>(std::clamp<int64_t>(first + std::max<int64_t>(0, free / 2), INT_MIN, INT_MAX));
}

// The spin edits keep their values within 5..50 when the focus leaves them;
// a drop started while a typed value is still outside takes the nearest bound.
int32_t WithinBounds(const TSpinEdit* edit) {
  return std::clamp(edit->Value(), edit->MinValue(), std::max(edit->MinValue(), edit->MaxValue()));
}
}  // namespace

TForm1::TForm1(QWidget* parent, int textHeight) : QWidget(parent) {
  setupUi(this);
  screenTextHeight_ = textHeight > 0 ? UsableTextHeight(textHeight) : ScreenTextHeight();
  textHeight = screenTextHeight_;
  // On a screen of another pixel density, or zoomed, every place and size
  // grows with the text. The pictures keep their own pixels, the sizes the
  // drops and the chart work from, and are shown scaled.
  design_ = DesignLayout(this, {TabSheet1, TabSheet2});
  for (TImage* image : {Image1, Image2}) image->SetLogicalSize(image->size());
  ScaleTo(textHeight);
  // The pages paint their own background, so a repaint on a page does not
  // repaint the tab widget's frame beneath it.
  for (QWidget* page : {TabSheet1, TabSheet2}) page->setAutoFillBackground(true);
  // A desktop edit control keeps its text a pixel from its frame.
  for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4}) memo->document()->setDocumentMargin(1);
  ReadFormatSettings();
  announcer_ = new TAnnouncer(this);
  SetUpAccessibility();

  SetTabOrder();
  SetUpExports();
  Bind(GraphitBtn, &QPushButton::clicked, &TForm1::GraphitBtnClick);
  Bind(StopBtn, &QPushButton::clicked, &TForm1::StopBtnClick);
  Bind(FastCalcBtn, &QPushButton::clicked, &TForm1::FastCalcBtnClick);
  Bind(PageControl1, &QTabWidget::currentChanged, &TForm1::PageControl1Change);
  Bind(SpacingEdt, &TSpinEdit::Change, &TForm1::SpacingEdtChange);
  Bind(NeedleEdt, &TSpinEdit::Change, &TForm1::NeedleEdtChange);
  Bind(StaticText1, &TStaticText::Clicked, &TForm1::StaticText1Click);
  // Escape presses STOP while it is shown.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (StopBtn->isVisible()) StopBtn->click();
  });
  openUrl_ = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
  // Zoom: Ctrl+plus (Ctrl+= too, where plus is a shifted key), Ctrl+minus, Ctrl+0.
  for (const QKeySequence& key : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { StepZoom(+1); });
  connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, this,
          [this] { StepZoom(-1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, this, [this] { SetZoom(1); });

  CentreOnScreen();
  PageControl1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::SetFirstRun(const RunSettings& run, bool seedGiven) {
  seed_ = seedGiven ? std::optional<uint32_t>(run.Seed) : std::nullopt;
  firstDropFast_ = run.Fast;
  CountGrp->SetItemIndex(ItemForNeedleCount(run.Count));
  // The spacing first: a needle set within twice it is then left as set.
  SpacingEdt->SetValue(run.Spacing);
  NeedleEdt->SetValue(run.Length);
}

void TForm1::CentreOnScreen() {
  // In a browser the window is the page's: at its top-left.
  if (WindowIsThePage()) {
    move(0, 0);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    const int outerWidth = ScaleToTextHeight(kOuterWidth, textHeight_);
    const int outerHeight = ScaleToTextHeight(kOuterHeight, textHeight_);
    move(CentredStart(s.left(), s.right(), outerWidth), CentredStart(s.top(), s.bottom(), outerHeight));
  }
}

void TForm1::ScaleTo(int textHeight) {
  textHeight_ = textHeight;
  ApplyLayoutProperties(this, textHeight);
  design_.ScaleTo(textHeight);
  for (TImage* image : {Image1, Image2}) image->SetTextHeight(textHeight);
}

// The zoom steps, as factors of the screen's own text height.
static constexpr double kZoomSteps[] = {0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3, 4};

void TForm1::SetZoom(double factor) {
  zoom_ = factor;
  const int textHeight = UsableTextHeight(screenTextHeight_ * factor);
  if (textHeight == textHeight_) return;
  ScaleTo(textHeight);
  FitTableFonts(Memo3, Label8, settings_);
  // The run time keeps its width for its text, as a drop's end leaves it.
  TimeLbl->FitToText();
  // A window not yet shown is centred at its new size.
  if (!isVisible()) CentreOnScreen();
}

// The nearest step beyond the zoom there is, up or down, that changes the
// text height; at the text height's bounds there is none and nothing changes.
void TForm1::StepZoom(int direction) {
  const auto changes = [this](double step) { return UsableTextHeight(screenTextHeight_ * step) != textHeight_; };
  if (direction > 0) {
    for (const double step : kZoomSteps)
      if (step > zoom_ && changes(step)) return SetZoom(step);
  } else {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
      if (*it < zoom_ && changes(*it)) return SetZoom(*it);
  }
}

// A screen reader reads the result labels' captions, told of them once a
// run has ended; the tabs' captions without their blanks; and the bottom
// line as a link, which F1 presses too.
void TForm1::SetUpAccessibility() {
  for (TLabel* label : {Label1, TimeLbl}) label->AnnounceCaption();
  resultDescription_ = Label1->accessibleDescription();
  for (int i = 0; i < PageControl1->count(); ++i)
    PageControl1->tabBar()->setAccessibleTabName(i, PageControl1->tabText(i).trimmed());
  StaticText1->SetShortcut(QKeySequence(Qt::Key_F1));
}

// The Tab key goes from the tab strip through the first page's controls, the
// radio group's items among them, then through the second page's memos.
void TForm1::SetTabOrder() {
  std::vector<QWidget*> order = {PageControl1, StopBtn};
  for (int i = 0; i < CountGrp->Items().size(); ++i) order.push_back(CountGrp->Button(i));
  order.insert(order.end(), {SpacingEdt, NeedleEdt, GraphitBtn, FastCalcBtn, Memo1, Memo2, Memo3, Memo4});
  for (size_t i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

template <class Sender, class Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*)) {
  connect(sender, signal, this, [this, sender, handler] { RunGuarded([&] { (this->*handler)(sender); }); });
}

void TForm1::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    QMessageBox* box = PlainTextBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                    QString::fromLatin1(ErrorBoxText(e.what())), this);
    ShowBoxAndWait(box);
  }
}

void TForm1::ReadFormatSettings() {
  // The default locale is the system's unless the program is told otherwise.
  const QLocale locale;
  settings_ = SeparatorsFrom(locale.decimalPoint().toStdU32String(), locale.groupSeparator().toStdU32String());
  // The table's rows line up their columns with blanks; the stand-in font is
  // wider than the one they were laid out for, so it is fitted to the memo.
  FitTableFonts(Memo3, Label8, settings_);
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !activated_) {
    const bool handled = QWidget::event(event);
    FirstActivation();
    return handled;
  }
  return QWidget::event(event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadFormatSettings();
  QWidget::changeEvent(event);
}

// Closing does not stop a drop: asked for while one runs, the window stays
// up until the drop has ended, and then closes.
void TForm1::closeEvent(QCloseEvent* event) {
  if (dropRunning_) {
    closeAfterDrop_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!activated_) {
    // Without a window manager nothing gives a new window the focus: ask for it.
    activateWindow();
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
  }
}

// Once the window is first on the screen, an activation that does not come
// within a moment is not waited for.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  QWindow* window = windowHandle();
  if (watched == window && event->type() == QEvent::Expose && window->isExposed()) {
    window->removeEventFilter(this);
    QTimer::singleShot(kActivationFallbackMs, this, [this] {
      if (!activated_ && isVisible()) FirstActivation();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::FirstActivation() {
  activated_ = true;
  RunGuarded([this] { FormActivate(this); });
  emit FirstActivationDone();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int bottomHeight = StaticText1->height();
  StaticText1->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
  PageControl1->setGeometry(0, 0, width(), height() - bottomHeight);
}

void TForm1::FormActivate(QObject* sender) {
  ProgramRandom().State = seed_ ? *seed_ : TimeOfDaySeed();
  StopBtn->raise();
  if (firstDropFast_) {
    FastCalcBtnClick(sender);
  } else {
    GraphitBtnClick(sender);
  }
  Memo2->lower();
}

// The needle may be at most twice as long as the spacing: a spacing made too
// short shortens the needle, and a needle made too long widens the spacing.
// Each set runs the other field's handler at once when its text changes.
void TForm1::SpacingEdtChange(QObject*) {
  const int64_t s = SpacingEdt->Value(), n = NeedleEdt->Value();
  if (n > 2 * s) NeedleEdt->SetValue(2 * s);
}

void TForm1::NeedleEdtChange(QObject*) {
  const int64_t s = SpacingEdt->Value(), n = NeedleEdt->Value();
  if (n > 2 * s) SpacingEdt->SetValue((n + 1) / 2);
}

// Whether the page opened is not looked at: nothing is shown either way.
void TForm1::StaticText1Click(QObject*) {
  if (openUrl_) openUrl_(homePage_);
}

void TForm1::ResetRun() {
  TCanvas& canvas = Image1->Canvas();
  canvas.SetBrushColor(Qt::white);
  canvas.FillRect(0, 0, Image1->LogicalWidth(), Image1->LogicalHeight());
  Image1->MarkDrawn();
  ResetRunState(*this, CountGrp->ItemIndex(), Image1->LogicalWidth());
  Image2->SetLogicalSize({Image1->LogicalWidth(), Image2->LogicalHeight()});
  StopBtn->setVisible(true);
  Tag = 0;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  StartRunClocks(*this);
}

// A drop button pressed with the keyboard while a plotted drop yields would
// start a second drop inside the first, on the same run state: that press is
// ignored. Otherwise the drop is marked running until it returns, and
// however it returns, at its end, on a stop or with an error, the window is
// idle again: the cursor restored, Image1 at its full height, STOP hidden.
// A close asked for during the drop is carried out when it ends.
class TForm1::DropInProgress {
 public:
  explicit DropInProgress(TForm1& form)
      : form_(form), first_(!form.dropRunning_), imageHeight_(form.Image1->LogicalHeight()) {
    form_.dropRunning_ = true;
  }
  ~DropInProgress() {
    if (!first_) return;
    // The drop's reset set the one override cursor there is, if it got that far.
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    form_.Image1->SetLogicalHeight(imageHeight_);
    form_.StopBtn->setVisible(false);
    form_.dropRunning_ = false;
    if (std::exchange(form_.closeAfterDrop_, false)) form_.close();
  }
  bool Nested() const { return !first_; }

 private:
  TForm1& form_;
  bool first_;
  int imageHeight_;
};

void TForm1::FastCalcBtnClick(QObject*) {
  const DropInProgress drop(*this);
  if (drop.Nested()) return;
  ResetRun();
  runSettings_ = {ProgramRandom().State, NeedleCount, Spacing, NeedleLength, true, false};
  FastDrop(*this, ProgramRandom(), countingThreads_, kernels::BestPath(), startThread_);
  ShowSummary(NeedleCount);
  DescribeRun(false);
  PageControl1Change(this);
}

// Tells assistive technology what the run left: the picture, the result with
// the uncertainty of its estimate, and the run time, announced once now.
void TForm1::DescribeRun(bool plotted) {
  Image1->setAccessibleDescription(QString::fromUtf8(RunDescription(*this, plotted, settings_)));
  const auto interval = EstimateUncertainty(*this);
  const QString uncertainty = interval ? QString::fromUtf8(UncertaintyText(*interval, settings_)) : QString();
  runSettings_.Stopped = plotted && Tag != 0;
  const QString seed = QString::fromUtf8(SeedLine(runSettings_));
  Label1->setToolTip(uncertainty.isEmpty() ? seed : uncertainty + QChar('\n') + seed);
  Label1->setAccessibleDescription(interval ? resultDescription_ + QStringLiteral("; ") + uncertainty
                                            : resultDescription_);
  Label1->SetSpokenLine(uncertainty);
  for (TLabel* label : {Label1, TimeLbl}) label->AnnounceCaption();

  // Spoken once: how the drop ended, its result, its run time, its interval.
  QStringList spoken;
  if (runSettings_.Stopped) spoken << QString::fromUtf8(ProgressLine(runSettings_, NeedleCount, settings_));
  if (ResultText(*this, NeedleCount, settings_)) {
    spoken << Sentences(Label1->text());
  } else {
    // The result text still shows the run before: say what this one found.
    spoken << QString::fromUtf8(NoEstimateText(NeedleCount, settings_));
  }
  spoken << Sentences(TimeLbl->text());
  if (interval) spoken << uncertainty + QChar('.');
  announcer_->Announce(spoken.join(QChar(' ')));
}

void TForm1::GraphitBtnClick(QObject*) {
  const DropInProgress drop(*this);
  if (drop.Nested()) return;

  ResetRun();
  Image1->SetLogicalHeight(TrimmedHeight(Image1->LogicalHeight(), Spacing));
  Spacing = WithinBounds(SpacingEdt);
  NeedleLength = WithinBounds(NeedleEdt);
  runSettings_ = {ProgramRandom().State, NeedleCount, Spacing, NeedleLength, false, false};
  const int width = Image1->LogicalWidth();
  const PlottedDropGeometry geometry{Spacing / 2.0, NeedleLength / 2.0, width, Image1->LogicalHeight()};

  TCanvas& canvas = Image1->Canvas();
  canvas.SetPenColor(Qt::blue);
  canvas.SetPenWidth(1);
  for (const int32_t row : GridRows(Image1->LogicalHeight(), Spacing)) {
    canvas.MoveTo(0, row);
    canvas.LineTo(width, row);
  }
  canvas.SetPenColor(Qt::black);
  Image1->MarkDrawn();
  Image1->repaint();
  StartRunClocks(*this);

  PlottedNeedleLoop(*this, ProgramRandom(), *this, geometry, countingThreads_, startThread_);

  ShowSummary(NeedleCount);
  DescribeRun(true);
  // The distribution page, shown during the drop, is drawn again from the run as it ended.
  PageControl1Change(this);
}

void TForm1::StopBtnClick(QObject*) {
  Tag = 1;
  StopBtn->setVisible(false);
}

// Turning to the second page rebuilds it from the run state, every time; a
// drop that ends while the page is shown rebuilds it too.
void TForm1::PageControl1Change(QObject*) {
  if (PageControl1->currentWidget() != TabSheet2) return;
  // Before the first run there are no counts to chart.
  if (ColDrops.empty()) return;
  if (ChartVariantFor(CountedRun().NeedleCount) == ChartVariant::Binned) {
    DrawBinnedDistribution();
  } else {
    DrawColumnDistribution();
  }
}

void TForm1::DrawBinnedDistribution() { DrawDistribution(ChartVariant::Binned); }

void TForm1::DrawColumnDistribution() { DrawDistribution(ChartVariant::Column); }

// Draws what the page's arithmetic gives, in its order: each bar, then the
// curve over them, with the rows and closing lines in the table. An error in
// the closing lines leaves what came before it and then leaves the handler.
// The bars use whatever pen width the surface has: 1 on the first chart, the
// curve's 2 after it.
void TForm1::DrawDistribution(ChartVariant variant) {
  for (TLabel* label : {Label4, Label5, Label6}) label->setVisible(true);
  const int width = Image2->LogicalWidth(), height = Image2->LogicalHeight();
  TCanvas& canvas = Image2->Canvas();
  canvas.SetBrushColor(palette().color(QPalette::Base));
  canvas.FillRect(0, 0, width, height);

  const Distribution page = BuildDistribution(CountedRun(), variant, width, height, Image1->LogicalWidth(), settings_);
  const QColor teal(0, 128, 128);
  if (page.Binned) {
    canvas.SetBrushColor(teal);
    canvas.SetPenColor(page.BlackOutline ? QColor(Qt::black) : teal);
  }
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(page.Rows.size() + page.ClosingLines.size()));
  for (size_t i = 0; i < page.Bars.size(); ++i) {
    const Bar& bar = page.Bars[i];
    if (page.Binned) {
      canvas.Rectangle(bar.Left, bar.Top, bar.Right, bar.Bottom);
    } else {
      canvas.MoveTo(bar.Left, bar.Bottom);
      canvas.SetPenColor(teal);
      canvas.LineTo(bar.Left, bar.Top);
    }
    if (i < page.Rows.size()) lines << QString::fromUtf8(page.Rows[i]);
  }
  if (!page.Curve.empty()) {
    canvas.SetPenColor(Qt::red);
    canvas.SetPenWidth(2);
    canvas.MoveTo(page.Curve.front().X, page.Curve.front().Y);
    for (size_t i = 1; i < page.Curve.size(); ++i) canvas.LineTo(page.Curve[i].X, page.Curve[i].Y);
  }
  for (const std::string& line : page.ClosingLines) lines << QString::fromUtf8(line);
  // The table emptied and its lines appended, in one go.
  Memo3->setPlainText(lines.join(QChar('\n')));
  ShowInPage("table", Memo3->toPlainText());
  Image2->MarkDrawn();
  Image2->setAccessibleDescription(QString::fromUtf8(ChartDescription(page, settings_)));
  if (page.Error) throw FloatError(*page.Error);
}

void TForm1::DrawNeedle(const NeedleLine& line) {
  TCanvas& canvas = Image1->Canvas();
  canvas.MoveTo(line.X1, line.Y1);
  // Both ends drawn: a needle's last row may be the grid line it crosses.
  canvas.LineToEnd(line.X2, line.Y2);
  Image1->MarkDrawn();
}

bool TForm1::YieldAndCheckStop() {
  browserTurns_.Give();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return Tag != 0;
}

void TForm1::ShowSummary(int32_t n) {
  if (n == 0) return;
  if (const auto text = ResultText(*this, n, settings_)) Label1->SetCaption(*text);
  // Repainting now carries out every repaint pending in the window: the new
  // text, the previous run time, and what was drawn on the image since.
  Label1->repaint();
  TimeLbl->SetCaption(RunTimeText(RunSeconds(*this), settings_));
  browserTurns_.Give();
}

}  // namespace buffon
