// Fits the distribution table to its memo: each row on one line, and each
// column letter of the headings over its column of digits.
#pragma once

#include <QPlainTextEdit>

#include "report/format.h"
#include "ui/label.h"

namespace buffon {

// Tightens table's letter spacing just enough that the widest row the table
// can show fits its width, then has headings (a label laid out in the same
// parent) draw each of its letters centred over its column, as the table's
// own text layout places the columns. Works from the fonts' own
// measurements, so it holds for any font, engine and pixel density.
void FitTableFonts(QPlainTextEdit* table, TLabel* headings, const FormatSettings& settings);

}  // namespace buffon
