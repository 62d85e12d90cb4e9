#include "ui/table_fonts.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <vector>

#include "report/distribution.h"
#include "ui/label.h"

namespace buffon {

namespace {

// Spare pixels between the widest row and the memo's edge, for rounding in
// the layout.
constexpr double kSpare = 3;

const QRegularExpression& Runs() {
  static const QRegularExpression runs(QStringLiteral("\\S+"));
  return runs;
}

// How many runs of non-blanks text holds.
int RunCount(const QString& text) {
  int count = 0;
  for (QRegularExpressionMatchIterator it = Runs().globalMatch(text); it.hasNext(); it.next()) ++count;
  return count;
}

// The centres of a row's numbers, where the memo's own text layout puts them.
std::vector<double> ColumnCentres(const QString& row, const QFont& font) {
  QTextLayout layout(row, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<double> centres;
  for (const QRegularExpressionMatch& run : Runs().globalMatch(row))
    centres.push_back((line.cursorToX(run.capturedStart()) + line.cursorToX(run.capturedEnd())) / 2);
  return centres;
}

// The table's widest row of numbers as it shows now, one with a number under
// every letter; the widest a table can show while it shows none.
QString WidestShownRow(const QPlainTextEdit* table, const QFont& font, int letters, const QString& widest) {
  const QFontMetricsF metrics(font);
  QString found;
  double foundWidth = -1;
  for (const QString& line : table->toPlainText().split(QChar('\n'))) {
    if (RunCount(line) != letters) continue;
    if (const double width = metrics.horizontalAdvance(line); width > foundWidth) {
      found = line;
      foundWidth = width;
    }
  }
  return foundWidth < 0 ? widest : found;
}

// The font the table is drawn in: its page's, which a zoom scales, with
// only the spacing its own.
QFont SpacedFont(double letterSpacing) {
  QFont font;
  font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  font.setWordSpacing(0);
  // Digits of one width line up in columns; kerning would pull "11" together.
  font.setKerning(false);
  return font;
}

}  // namespace

void FitTableFonts(QPlainTextEdit* table, TLabel* headings, const FormatSettings& settings) {
  const QString widest = QString::fromUtf8(WidestTableRow(settings));
  // Set afresh each time, so that the family and size stay inherited.
  table->setFont(SpacedFont(0));
  const double margin = table->document()->documentMargin();
  const double room = table->contentsRect().width() - table->verticalScrollBar()->sizeHint().width() - 2 * margin;
  const double natural = QFontMetricsF(table->font()).horizontalAdvance(widest);
  // Every character gives up the same share, so the columns keep their look.
  if (natural > room - kSpare) table->setFont(SpacedFont((room - kSpare - natural) / widest.size()));
  const QFont tableFont = table->font();

  // Each letter is drawn centred over its column of the widest row shown:
  // the rows of one table differ only in the digits of B and C. Placed, not
  // spaced with blanks: an engine that rounds advances to whole pixels (on
  // Windows, small fonts) would leave letters spaced by blanks several
  // pixels off.
  const int letterCount = RunCount(headings->text());
  const double textLeft = table->x() + table->contentsRect().left() + margin - headings->x();
  std::vector<double> columns = ColumnCentres(WidestShownRow(table, tableFont, letterCount, widest), tableFont);
  if (static_cast<int>(columns.size()) != letterCount) return;
  for (double& x : columns) x += textLeft;
  headings->setContentsMargins(0, 0, 0, 0);
  headings->SetRunCentres(std::move(columns));
  headings->adjustSize();
}

}  // namespace buffon
