// The data behind a picture, taken out as a table: a header row, then a row
// of numbers for each point, joined as CSV for a file or as tab-separated
// values for the clipboard.
#pragma once

#include <string>
#include <vector>

#include "report/format.h"
#include "report/watched_run.h"

namespace buffon {

// Its first row names the columns; a table without rows has no data yet.
using DataTable = std::vector<std::vector<std::string>>;

// The cells joined by separator, each row ended by lineEnd. No number
// holds the separator, a quote or a line end, so no cell needs quotes.
std::string JoinedTable(const DataTable& table, char separator, const char* lineEnd);

// The convergence series: needles, crossings, estimate, low, high, the last
// three empty while no needle has crossed; none before the first needle.
DataTable SeriesTable(const std::vector<ConvergencePoint>& series, const FormatSettings& settings);

}  // namespace buffon
