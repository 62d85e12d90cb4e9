// What assistive technology learns of the distribution table: a table of
// the rows A to G, each cell under its letter, the sums, the probability
// and the estimate as its caption, and still the text read line by line.
#pragma once

class QAccessibleInterface;

namespace buffon {

class TTableMemo;

// The interface of a table memo; Qt's accessibility owns it.
QAccessibleInterface* MakeTableAccessible(TTableMemo* memo);

}  // namespace buffon
