// Fits the distribution table to its memo: each row on one line, and each
// column letter of the headings over its column of digits.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>

#include "report/format.h"

namespace buffon {

// Tightens table's letter spacing just enough that the widest row the table
// can show fits its width, then spaces the letters of headings (a label
// laid out in the same parent) so that each stands over its column: its
// blanks widened or narrowed, and its text indented. Works from the fonts'
// own measurements, so it holds for any font and pixel density.
void FitTableFonts(QPlainTextEdit* table, QLabel* headings, const FormatSettings& settings);

}  // namespace buffon
