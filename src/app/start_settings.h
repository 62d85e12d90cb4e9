// What the command line sets for the first run: its settings, whether the
// seed was given (else the time of day seeds the generator) and the zoom.
#pragma once

#include "report/run_report.h"
#include "sim/random.h"

namespace buffon {

struct StartSettings {
  RunSettings Run;  // Run.Seed is the seed given, or 0 when none was
  bool SeedGiven = false;
  double Zoom = 1;
};

// The first run's settings with the seed it starts from: the one given, else
// the time of day now.
inline RunSettings SeededRun(const StartSettings& start) {
  RunSettings run = start.Run;
  if (!start.SeedGiven) run.Seed = TimeOfDaySeed();
  return run;
}

}  // namespace buffon
