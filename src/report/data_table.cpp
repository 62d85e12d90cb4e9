#include "report/data_table.h"

namespace buffon {

std::string JoinedTable(const DataTable& table, char separator, const char* lineEnd) {
  std::string out;
  for (const auto& row : table) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += separator;
      out += row[i];
    }
    out += lineEnd;
  }
  return out;
}

// The counts without grouping and the estimate to the six places the live
// figures show, as the distribution's table writes its numbers.
DataTable SeriesTable(const std::vector<ConvergencePoint>& series, const FormatSettings& settings) {
  if (series.empty()) return {};
  DataTable table{{"needles", "crossings", "estimate", "low", "high"}};
  table.reserve(series.size() + 1);
  for (const ConvergencePoint& point : series) {
    std::vector<std::string> row{Format("%d", {point.Needles}, settings), Format("%d", {point.Crossings}, settings)};
    if (const auto& interval = point.Interval) {
      for (const double value : {interval->Estimate, interval->Low, interval->High})
        row.push_back(Format("%.6f", {value}, settings));
    } else {
      row.resize(5);
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace buffon
