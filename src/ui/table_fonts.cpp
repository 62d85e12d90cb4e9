#include "ui/table_fonts.h"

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

}  // namespace

void FitTableFonts(QPlainTextEdit* table, QLabel* headings, const FormatSettings& settings) {
  const QString widest = QString::fromUtf8(WidestTableRow(settings));
  QFont tableFont = table->font();
  tableFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  tableFont.setWordSpacing(0);
  // Digits of one width line up in columns; kerning would pull "11" together.
  tableFont.setKerning(false);
  const double margin = table->document()->documentMargin();
  const double room = table->contentsRect().width() - table->verticalScrollBar()->sizeHint().width() - 2 * margin;
  const double natural = QFontMetricsF(tableFont).horizontalAdvance(widest);
  if (natural > room - kSpare) {
    // Every character gives up the same share, so the columns keep their look.
    tableFont.setLetterSpacing(QFont::AbsoluteSpacing, (room - kSpare - natural) / widest.size());
  }
  table->setFont(tableFont);

  // Where the widest row's columns stand, seen from the headings' left edge.
  const double textLeft = table->x() + table->contentsRect().left() + margin - headings->x();
  std::vector<double> columns = ColumnCentres(widest, tableFont);
  for (double& x : columns) x += textLeft;
  // Where the letters stand without word spacing, and how far a pixel of it
  // moves each.
  QFont headingsFont = headings->font();
  headingsFont.setWordSpacing(0);
  const std::vector<double> letters = LetterCentres(headings->text(), headingsFont);
  headingsFont.setWordSpacing(1);
  std::vector<double> slopes = LetterCentres(headings->text(), headingsFont);
  if (letters.size() != columns.size() || slopes.size() != columns.size()) return;
  for (size_t i = 0; i < slopes.size(); ++i) slopes[i] -= letters[i];

  // The indent (whole pixels) and word spacing that keep the letter farthest
  // from its column nearest to it; word spacing in 1/64 pixels, as fonts keep it.
  double bestSpacing = 0, bestError = HUGE_VAL;
  int bestIndent = 0;
  for (int step = -4 * 64; step <= 16 * 64; ++step) {
    const double spacing = step / 64.0;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (size_t i = 0; i < letters.size(); ++i) {
      const double shift = columns[i] - letters[i] - slopes[i] * spacing;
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
