// The first needles of the first page's plotted drop, as the core drops
// them, for the browser's page test to check the third page against:
// first_needles_probe SEED SPACING LENGTH COUNT prints them as JSON, each
// needle's line (both ends drawn) and the crossings it was counted with.
#include <cstdio>
#include <cstdlib>

#include "report/run_report.h"
#include "report/watched_run.h"
#include "sim/plotted_drop.h"
#include "sim/random.h"
#include "sim/run_state.h"
#include "tests/plotted_lines_host.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s SEED SPACING LENGTH COUNT\n", argv[0]);
    return 2;
  }
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const int32_t spacing = std::atoi(argv[2]), length = std::atoi(argv[3]), count = std::atoi(argv[4]);
  if (count < 1 || count > buffon::kPlottedNeedles) {
    std::fprintf(stderr, "COUNT must be 1 to %d: only these needles of a plotted drop are drawn\n",
                 buffon::kPlottedNeedles);
    return 2;
  }
  buffon::RunState run;
  buffon::ResetRunState(run, 0, buffon::kPictureWidth);
  run.NeedleCount = count;
  run.Spacing = spacing;
  run.NeedleLength = length;
  buffon::Random random;
  random.State = seed;
  buffon::test::PlottedLinesHost drop(run);
  buffon::PlottedNeedleLoop(run, random, drop,
                            buffon::WatchedGeometry(spacing, length, buffon::kPictureWidth, buffon::kPictureHeight));

  std::printf("{\"seed\": %u, \"spacing\": %d, \"length\": %d, \"crossings\": %d, \"needles\": [", seed, spacing,
              length, static_cast<int>(run.Crossings));
  for (size_t j = 0; j < drop.lines.size(); ++j) {
    const buffon::NeedleLine& l = drop.lines[j];
    std::printf("%s\n  {\"line\": [%d, %d, %d, %d], \"crossings\": %d}", j ? "," : "", l.X1, l.Y1, l.X2, l.Y2,
                static_cast<int>(drop.CrossingsOf(j)));
  }
  std::printf("\n]}\n");
  return 0;
}
