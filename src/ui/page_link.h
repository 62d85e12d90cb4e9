// The page's address as a link that repeats a run: what the address says
// after each run, so that a reload or a shared link drops it again.
#pragma once

#include <QString>

#include "report/run_report.h"

namespace buffon {

// The address's query that repeats this run as the page's first drop, the
// query's other parts (the scale) kept in their places: seed=12345678, with
// each setting that differs from the start's and that the drop reads, as
// the desktop's repeat command has them. query: with or without its '?'.
QString RepeatQuery(const QString& query, const RunSettings& run);

}  // namespace buffon
