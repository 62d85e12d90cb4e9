#include "ui/form1.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "report/checked_math.h"
#include "report/error_text.h"
#include "report/summary.h"
#include "sim/clock.h"
#include "sim/fast_drop.h"
#include "ui/announcer.h"
#include "ui/application.h"
#include "ui/chart_painter.h"
#include "ui/page_bridge.h"
#include "ui/repeat_panel.h"
#include "ui/run_description.h"
#include "ui/run_texts.h"
#include "ui/table_fonts.h"
#include "ui/watch_page.h"
#include "ui/window_actions.h"
#include "ui/window_scale.h"
#include "ui_form1.h"

namespace buffon {

namespace {
// A window may never be activated: without a window manager, on a compositor
// with no seat, or under focus-stealing prevention. The first activation's
// work then starts this long after the window was first exposed, a moment in
// which an activation would have come.
constexpr int kActivationFallbackMs = 150;
// A step of a plotted drop in a page draws needles for about a frame, as
// long as a browser shows each picture, and returns for the page to be
// painted and its input read.
constexpr int kTurnMs = 16;

// The spin edits keep their values within 5..50 when the focus leaves them;
// a drop started while a typed value is still outside takes the nearest bound.
int32_t WithinBounds(const TSpinEdit* edit) {
  return std::clamp(edit->Value(), edit->MinValue(), std::max(edit->MinValue(), edit->MaxValue()));
}
}  // namespace

TForm1::TForm1(QWidget* parent, int textHeight) : QWidget(parent), ui_(std::make_unique<Ui::Form1>()) {
  ui_->setupUi(this);
  // A zoom keeps the table's columns lined up, and the run time the width a
  // drop's end leaves it.
  scale_ = std::make_unique<TWindowScale>(
      this, std::initializer_list<QWidget*>{ui_->TabSheet1, ui_->TabSheet2, ui_->TabSheet3},
      std::vector<TImage*>{ui_->Image1, ui_->Image2, ui_->WatchImg, ui_->ConvergeImg, ui_->SpreadImg}, textHeight,
      [this] {
        FitTableFonts(ui_->Memo3, ui_->Label8, settings_);
        ui_->TimeLbl->FitToText();
        PlaceLayout();
      });
  // The pages paint their own background, so a repaint on a page does not
  // repaint the tab widget's frame beneath it.
  for (QWidget* page : {ui_->TabSheet1, ui_->TabSheet2, ui_->TabSheet3}) page->setAutoFillBackground(true);
  // A desktop edit control keeps its text a pixel from its frame.
  for (QPlainTextEdit* memo : std::initializer_list<QPlainTextEdit*>{ui_->Memo1, ui_->Memo2, ui_->Memo3, ui_->Memo4})
    memo->document()->setDocumentMargin(1);
  description_ = std::make_unique<TRunDescription>(this, ui_->Image1, ui_->Label1, ui_->TimeLbl);
  SetUpWatchPage();
  ReadFormatSettings();
  SetUpAccessibility();

  SetTabOrder();
  SetUpActions();
  Bind(ui_->GraphitBtn, &QPushButton::clicked, &TForm1::GraphitBtnClick);
  Bind(ui_->StopBtn, &QPushButton::clicked, &TForm1::StopBtnClick);
  Bind(ui_->FastCalcBtn, &QPushButton::clicked, &TForm1::FastCalcBtnClick);
  Bind(ui_->PageControl1, &QTabWidget::currentChanged, &TForm1::PageControl1Change);
  Bind(ui_->SpacingEdt, &TSpinEdit::Change, &TForm1::SpacingEdtChange);
  Bind(ui_->NeedleEdt, &TSpinEdit::Change, &TForm1::NeedleEdtChange);
  Bind(ui_->StaticText1, &TStaticText::Clicked, &TForm1::StaticText1Click);
  openUrl_ = [](const QUrl& address) { return OpenAddress(address); };
  MirrorInPage(this);
  StartCountingWorkers();

  scale_->CentreOnScreen();
  RepaintOnPixelRatioChange();
  ui_->PageControl1->setFocus();
}

void TForm1::SetFirstRun(const RunSettings& run, bool seedGiven) {
  seed_ = seedGiven ? std::optional<uint32_t>(run.Seed) : std::nullopt;
  firstDropFast_ = run.Fast;
  ui_->CountGrp->SetItemIndex(ItemForNeedleCount(run.Count));
  // The spacing first: a needle set within twice it is then left as set.
  ui_->SpacingEdt->SetValue(run.Spacing);
  ui_->NeedleEdt->SetValue(run.Length);
}

// A screen reader reads the tabs' captions without their blanks.
void TForm1::SetUpAccessibility() {
  for (int i = 0; i < ui_->PageControl1->count(); ++i)
    ui_->PageControl1->tabBar()->setAccessibleTabName(i, ui_->PageControl1->tabText(i).trimmed());
}

// The Tab key goes from the tab strip through the first page's controls, the
// radio group's items among them, then through the second page's memos.
void TForm1::SetTabOrder() {
  std::vector<QWidget*> order = {ui_->PageControl1, ui_->StopBtn};
  for (int i = 0; i < ui_->CountGrp->Items().size(); ++i) order.push_back(ui_->CountGrp->Button(i));
  order.insert(order.end(),
               {ui_->SpacingEdt, ui_->NeedleEdt, ui_->GraphitBtn, ui_->FastCalcBtn, ui_->Memo1, ui_->Memo2, ui_->Memo3,
                ui_->Memo4, ui_->PlayBtn, ui_->ResetBtn, ui_->StepBtn, ui_->Step10Btn, ui_->Step100Btn, ui_->SpeedTrk});
  order.insert(order.end(), {ui_->RepeatBtn, ui_->RepeatCountEdt, ui_->RepeatSizeCmb});
  for (size_t i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

// The first page's spacing and needle length as a drop there would take them.
std::pair<int32_t, int32_t> TForm1::FirstPageShape() const {
  return {WithinBounds(ui_->SpacingEdt), WithinBounds(ui_->NeedleEdt)};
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
  FitTableFonts(ui_->Memo3, ui_->Label8, settings_);
  watch_->SetFormatSettings(settings_);
  repeats_->SetFormatSettings(settings_);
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
  // Full screen or maximised, the layout fills the window; restored, it is
  // back at its zoom.
  if (event->type() == QEvent::WindowStateChange) {
    scale_->SetFilling(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized));
    PlaceLayout();
  }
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
    // Shown, the window has its frame, if the platform tells it: the zoom
    // and the place are fitted to the screen with it, and again on each
    // screen it is moved to (a laptop's window dragged onto a projector).
    scale_->KeepOnScreen();
    connect(window, &QWindow::screenChanged, this, [this] { scale_->KeepOnScreen(); });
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
  if (!scale_) return;
  // Qt bounds a new window to its screen, which in a browser is the canvas
  // at the size it had: there the window takes its layout's size back. The
  // page's canvas follows the window, zoomed or not.
  if (WindowIsThePage() && !scale_->Filling() && size() != scale_->LayoutSize()) return resize(scale_->LayoutSize());
  FitPageTo(size());
  scale_->FillTo(size());
  PlaceLayout();
}

// The pages over the bottom line, across the window; a full-screen or
// maximised one has them at the layout's size in its middle, on the form's
// own background, the pages' colour.
void TForm1::PlaceLayout() {
  const QSize layout = scale_->Filling() ? scale_->LayoutSize().boundedTo(size()) : size();
  const QPoint at((width() - layout.width()) / 2, (height() - layout.height()) / 2);
  const int bottomHeight = ui_->StaticText1->height();
  ui_->StaticText1->setGeometry(at.x(), at.y() + layout.height() - bottomHeight, layout.width(), bottomHeight);
  ui_->PageControl1->setGeometry(at.x(), at.y(), layout.width(), layout.height() - bottomHeight);
}

void TForm1::FormActivate(QObject* sender) {
  ProgramRandom().State = seed_ ? *seed_ : TimeOfDaySeed();
  // The third page's runs start from the same seed, on a generator of their own.
  watch_->Seed(ProgramRandom().State);
  ui_->StopBtn->raise();
  if (firstDropFast_) {
    FastCalcBtnClick(sender);
  } else {
    GraphitBtnClick(sender);
  }
  ui_->Memo2->lower();
}

// The needle may be at most twice as long as the spacing: a spacing made too
// short shortens the needle, and a needle made too long widens the spacing.
// Each set runs the other field's handler at once when its text changes.
void TForm1::SpacingEdtChange(QObject*) {
  const int64_t s = ui_->SpacingEdt->Value(), n = ui_->NeedleEdt->Value();
  if (n > 2 * s) {
    ui_->NeedleEdt->SetValue(2 * s);
    TellCoupledChange(ui_->SpacingEdt, ui_->NeedleEdt);
  }
  watch_->SettingsChanged();
}

void TForm1::NeedleEdtChange(QObject*) {
  const int64_t s = ui_->SpacingEdt->Value(), n = ui_->NeedleEdt->Value();
  if (n > 2 * s) {
    ui_->SpacingEdt->SetValue((n + 1) / 2);
    TellCoupledChange(ui_->NeedleEdt, ui_->SpacingEdt);
  }
  watch_->SettingsChanged();
}

// A screen reader reads the field being typed in, never the other one the
// coupling changed: that change is told once, with the field's name and
// its value once the coupling has settled. A field set by the program, with
// no one typing, tells nothing.
void TForm1::TellCoupledChange(const TSpinEdit* typedIn, const TSpinEdit* changed) {
  if (!typedIn->hasFocus()) return;
  description_->Announcer()->Announce(QStringLiteral("%1 %2").arg(changed->accessibleName()).arg(changed->Text()));
}

// Whether the page opened is not looked at: nothing is shown either way.
void TForm1::StaticText1Click(QObject*) {
  if (openUrl_) openUrl_(homePage_);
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
      : form_(form), first_(!form.dropRunning_), imageHeight_(form.ui_->Image1->LogicalHeight()) {
    form_.dropRunning_ = true;
  }
  ~DropInProgress() {
    if (!first_) return;
    // The drop's reset set the one override cursor there is, if it got that far.
    if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    form_.ui_->Image1->SetLogicalHeight(imageHeight_);
    form_.ui_->StopBtn->setVisible(false);
    form_.dropRunning_ = false;
    if (std::exchange(form_.closeAfterDrop_, false)) form_.close();
  }
  bool Nested() const { return !first_; }

 private:
  TForm1& form_;
  bool first_;
  int imageHeight_;
};

// A page counts a long fast drop on its workers, one a core, and ends it
// when their counts are in; the window stays marked running until then, with
// no STOP (the drop has none). Elsewhere the drop runs here, on the threads.
void TForm1::FastCalcBtnClick(QObject*) {
  auto drop = std::make_unique<DropInProgress>(*this);
  if (drop->Nested()) return;
  ResetRun();
  runSettings_ = {ProgramRandom().State, run_.NeedleCount, run_.Spacing, run_.NeedleLength, true, false};
  ShowRunInAddress(runSettings_);
  if (countingThreads_ == 0 && CountFastOnWorkers(this, run_, ProgramRandom().State,
                                                  [this](const FastDropShares& shares, const uint32_t* cells) {
                                                    RunGuarded([&] {
                                                      const auto ending = std::move(countedDrop_);
                                                      shares.Finish(run_, ProgramRandom(), cells);
                                                      EndFastDrop();
                                                    });
                                                  })) {
    ui_->StopBtn->setVisible(false);
    countedDrop_ = std::move(drop);
    return;
  }
  FastDrop(run_, ProgramRandom(), countingThreads_, kernels::BestPath(), startThread_);
  EndFastDrop();
}

void TForm1::EndFastDrop() {
  ShowSummary(run_.NeedleCount);
  DescribeRun(false);
  PageControl1Change(this);
}

// Tells assistive technology what the run left.
void TForm1::DescribeRun(bool plotted) {
  runSettings_.Stopped = plotted && Tag != 0;
  description_->Describe(run_, runSettings_, plotted, settings_);
}

struct TForm1::SteppedDrop {
  std::unique_ptr<DropInProgress> Drop;
  PlottedDropSteps Steps;
};

TForm1::~TForm1() = default;

void TForm1::GraphitBtnClick(QObject*) {
  auto drop = std::make_unique<DropInProgress>(*this);
  if (drop->Nested()) return;

  ResetRun();
  ui_->Image1->SetLogicalHeight(TrimmedHeight(ui_->Image1->LogicalHeight(), run_.Spacing));
  run_.Spacing = WithinBounds(ui_->SpacingEdt);
  run_.NeedleLength = WithinBounds(ui_->NeedleEdt);
  runSettings_ = {ProgramRandom().State, run_.NeedleCount, run_.Spacing, run_.NeedleLength, false, false};
  ShowRunInAddress(runSettings_);
  const int width = ui_->Image1->LogicalWidth();
  const PlottedDropGeometry geometry{run_.Spacing / 2.0, run_.NeedleLength / 2.0, width, ui_->Image1->LogicalHeight()};

  TCanvas& canvas = ui_->Image1->Canvas();
  canvas.SetPenColor(Qt::blue);
  canvas.SetPenWidth(1);
  for (const int32_t row : GridRows(ui_->Image1->LogicalHeight(), run_.Spacing)) {
    canvas.MoveTo(0, row);
    canvas.LineTo(width, row);
  }
  canvas.SetPenColor(Qt::black);
  ui_->Image1->MarkDrawn();
  ui_->Image1->repaint();
  StartRunClocks(run_);

  if (RunInTurns(this, [this] { return PlottedDropTurn(); })) {
    steppedDrop_.reset(
        new SteppedDrop{std::move(drop), {run_, ProgramRandom(), *this, geometry, countingThreads_, startThread_}});
    return;
  }
  PlottedNeedleLoop(run_, ProgramRandom(), *this, geometry, countingThreads_, startThread_);
  EndPlottedDrop();
}

// In a page, one step of the plotted drop: its needles for about a frame,
// or up to its next yield, where the events that came in the meantime have
// run by the next turn. Held here, the drop ends with an error as the loop
// ended with one: the window idle again before the error's box.
bool TForm1::PlottedDropTurn() {
  bool more = false;
  RunGuarded([&] {
    std::unique_ptr<SteppedDrop> drop = std::move(steppedDrop_);
    if (!drop) return;
    PlottedDropSteps& steps = drop->Steps;
    if (steps.AtYield()) steps.Resume(Tag != 0);
    QElapsedTimer turn;
    turn.start();
    steps.Advance([&turn] { return turn.elapsed() >= kTurnMs; });
    if (!steps.Done()) {
      steppedDrop_ = std::move(drop);
      more = true;
      return;
    }
    EndPlottedDrop();
  });
  return more;
}

void TForm1::EndPlottedDrop() {
  ShowSummary(run_.NeedleCount);
  DescribeRun(true);
  // The distribution page, shown during the drop, is drawn again from the run as it ended.
  PageControl1Change(this);
}

void TForm1::StopBtnClick(QObject*) {
  Tag = 1;
  ui_->StopBtn->setVisible(false);
}

// Turning to the second page rebuilds it from the run state, every time; a
// drop that ends while the page is shown rebuilds it too. Turned to, the
// page tells a screen reader what its chart shows; at a drop's end the
// drop's own result is told instead.
void TForm1::PageControl1Change(QObject* sender) {
  actions_->EnablePageKeys(ui_->PageControl1->currentWidget() == ui_->TabSheet3);
  if (ui_->PageControl1->currentWidget() != ui_->TabSheet2) return;
  // Before the first run there are no counts to chart.
  if (run_.ColDrops.empty()) return;
  if (ChartVariantFor(CountedRun().NeedleCount) == ChartVariant::Binned) {
    DrawBinnedDistribution();
  } else {
    DrawColumnDistribution();
  }
  if (sender == ui_->PageControl1) description_->Announcer()->Announce(chartTold_);
}

}  // namespace buffon
