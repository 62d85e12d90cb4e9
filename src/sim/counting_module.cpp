// The counting loop of the fast drop as a WebAssembly module of its own, a
// few kilobytes, that each of the page's counting workers runs. A worker
// shares no memory with the program: it is given the columns' thresholds
// once a drop, counts the chunks it is handed into cells of its own and
// sends them back, where the program adds them up (FastDropShares).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/counting_kernels.h"

namespace {
buffon::kernels::FastTables tables;
std::vector<uint32_t> cells;
}  // namespace

extern "C" {

// Makes room for the thresholds of `width` columns, which the worker writes
// there, and for their cells; returns where the thresholds go.
__attribute__((export_name("room"))) uint64_t* Room(uint32_t width) {
  tables.Width = width;
  tables.Threshold.assign(width, 0);
  cells.assign(size_t{buffon::kernels::kCellTables} * 2 * width, 0);
  return tables.Threshold.data();
}

// The cells that Count fills: kernels::kCellTables x 2 x width of them.
__attribute__((export_name("cells"))) uint32_t* Cells() { return cells.data(); }

// Counts `needles` needles whose first draw follows `state` into cells
// cleared first.
__attribute__((export_name("count"))) void Count(uint32_t state, int32_t needles) {
  std::fill(cells.begin(), cells.end(), 0);
  buffon::kernels::CountFast(tables, state, needles, cells.data(), buffon::kernels::BestPath());
}
}
