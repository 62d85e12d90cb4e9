#include "ui/table_fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/distribution.h"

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

// The centres of the letters of a label's text, as its font measures them.
std::vector<double> LetterCentres(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  std::vector<double> centres;
  for (const QRegularExpressionMatch& run : Runs().globalMatch(text)) {
    // Measured up to the run's end: a run of blanks that ends the text is
    // spaced differently.
    const double right = metrics.horizontalAdvance(text.left(run.capturedEnd()));
    centres.push_back(right - metrics.horizontalAdvance(run.captured()) / 2);
  }
  return centres;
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

void FitTableFonts(QPlainTextEdit* table, QLabel* headings, const FormatSettings& settings) {
  const QString widest = QString::fromUtf8(WidestTableRow(settings));
  // Set afresh each time, so that the family and size stay inherited.
  table->setFont(SpacedFont(0));
  const double margin = table->document()->documentMargin();
  const double room = table->contentsRect().width() - table->verticalScrollBar()->sizeHint().width() - 2 * margin;
  const double natural = QFontMetricsF(table->font()).horizontalAdvance(widest);
  // Every character gives up the same share, so the columns keep their look.
  if (natural > room - kSpare) table->setFont(SpacedFont((room - kSpare - natural) / widest.size()));
  const QFont tableFont = table->font();

  // Where the columns of the widest row shown stand, seen from the headings'
  // left edge: the rows of one table differ only in the digits of B and C.
  const int letterCount = RunCount(headings->text());
  const double textLeft = table->x() + table->contentsRect().left() + margin - headings->x();
  std::vector<double> columns = ColumnCentres(WidestShownRow(table, tableFont, letterCount, widest), tableFont);
  for (double& x : columns) x += textLeft;
  // The indent (whole pixels) and word spacing that keep the letter farthest
  // from its column nearest to it. Each spacing is measured as the font
  // engine lays it out, not taken as a share of one: an engine that rounds
  // advances to whole pixels (on Windows, small fonts) moves the letters in
  // steps.
  QFont headingsFont = headings->font();
  double bestSpacing = 0, bestError = HUGE_VAL;
  int bestIndent = 0;
  // The spacing is searched in eighths of a pixel from a quarter of the
  // letters' em height less to a whole em more, a range that grows with the
  // zoom as the gaps do.
  const double em = QFontInfo(headingsFont).pixelSize();
  const int lowest = static_cast<int>(-em / 4 * 8), highest = static_cast<int>(em * 8);
  for (int step = lowest; step <= highest; ++step) {
    const double spacing = step / 8.0;
    headingsFont.setWordSpacing(spacing);
    const std::vector<double> letters = LetterCentres(headings->text(), headingsFont);
    if (letters.size() != columns.size()) return;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (size_t i = 0; i < letters.size(); ++i) {
      const double shift = columns[i] - letters[i];
      low = std::min(low, shift);
      high = std::max(high, shift);
    }
    const int indent = std::max(0, static_cast<int>(std::lround((low + high) / 2)));
    const double error = std::max(high - indent, indent - low);
    if (error < bestError) {
      bestError = error;
      bestSpacing = spacing;
      bestIndent = indent;
    }
  }
  headingsFont.setWordSpacing(bestSpacing);
  headings->setFont(headingsFont);
  // A left margin, not an indent: a label indents a top-aligned text downwards too.
  headings->setContentsMargins(bestIndent, 0, 0, 0);
  headings->adjustSize();
}

}  // namespace buffon
