// What assistive technology learns of the distribution table: a table of
// the rows A to G, each cell under its letter, the sums, the probability
// and the estimate as its caption, and still the text read line by line.
#pragma once

#include <optional>

class QAccessibleInterface;
class QString;

namespace buffon {

class TTableMemo;

// The interface of a table memo; Qt's accessibility owns it.
QAccessibleInterface* MakeTableAccessible(TTableMemo* memo);

// Where the number of the next (or, not forward, the previous) cell of the
// row holding position starts in the table's text; nothing outside the rows
// or beyond the row's ends.
std::optional<int> CellStartBeside(const QString& text, int position, bool forward);

}  // namespace buffon
