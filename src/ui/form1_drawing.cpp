// What a drop draws and shows on TForm1: the cleared picture and the run
// state reset before it, each needle, the result and run time, the chart
// and table of the second page, and the turns it gives to pending events.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include "report/checked_math.h"
#include "report/summary.h"
#include "sim/clock.h"
#include "ui/chart_painter.h"
#include "ui/form1.h"
#include "ui/table_fonts.h"
#include "ui_form1.h"

namespace buffon {

void TForm1::ResetRun() {
  TCanvas& canvas = ui_->Image1->Canvas();
  canvas.SetBrushColor(Qt::white);
  canvas.FillRect(0, 0, ui_->Image1->LogicalWidth(), ui_->Image1->LogicalHeight());
  ui_->Image1->MarkDrawn();
  ResetRunState(run_, ui_->CountGrp->ItemIndex(), ui_->Image1->LogicalWidth());
  ui_->Image2->SetLogicalSize({ui_->Image1->LogicalWidth(), ui_->Image2->LogicalHeight()});
  ui_->StopBtn->setVisible(true);
  Tag = 0;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  StartRunClocks(run_);
}

void TForm1::DrawBinnedDistribution() { DrawDistribution(ChartVariant::Binned); }

void TForm1::DrawColumnDistribution() { DrawDistribution(ChartVariant::Column); }

// Draws what the page's arithmetic gives, with the rows and closing lines in
// the table. An error in the closing lines leaves what came before it and
// then leaves the handler.
void TForm1::DrawDistribution(ChartVariant variant) {
  for (TLabel* label : {ui_->Label4, ui_->Label5, ui_->Label6}) label->setVisible(true);
  TImage* chart = ui_->Image2;
  const int width = chart->LogicalWidth(), height = chart->LogicalHeight();
  const Distribution page =
      BuildDistribution(CountedRun(), variant, width, height, ui_->Image1->LogicalWidth(), settings_);
  const QStringList lines = PaintDistribution(chart->Canvas(), page, palette().color(QPalette::Base), width, height);
  // The table emptied and its lines appended, in one go.
  ui_->Memo3->setPlainText(lines.join(QChar('\n')));
  // Its letters stand over the columns of the rows it now shows.
  FitTableFonts(ui_->Memo3, ui_->Label8, settings_);
  ShowInPage("table", ui_->Memo3->toPlainText());
  chart->MarkDrawn();
  chart->setAccessibleDescription(QString::fromUtf8(ChartDescription(page, settings_)));
  chartTold_ = QString::fromUtf8(PageTurnSentence(page, settings_));
  if (page.Error) throw FloatError(*page.Error);
}

void TForm1::DrawNeedle(const NeedleLine& line) {
  TCanvas& canvas = ui_->Image1->Canvas();
  canvas.MoveTo(line.X1, line.Y1);
  // Both ends drawn: a needle's last row may be the grid line it crosses.
  canvas.LineToEnd(line.X2, line.Y2);
  ui_->Image1->MarkDrawn();
}

bool TForm1::YieldAndCheckStop() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return Tag != 0;
}

void TForm1::ShowSummary(int32_t n) {
  if (n == 0) return;
  if (const auto text = ResultText(run_, n, settings_)) ui_->Label1->SetCaption(*text);
  // Repainting now carries out every repaint pending in the window: the new
  // text, the previous run time, and what was drawn on the image since.
  ui_->Label1->repaint();
  ui_->TimeLbl->SetCaption(RunTimeText(RunSeconds(run_), settings_));
}

}  // namespace buffon
