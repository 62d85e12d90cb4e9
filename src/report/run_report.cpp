/*
 * Puts a run into words: the command that repeats it, its progress, its settings and a full
 * printed report. PrintedRun carries out the run itself, from seeding the generator and resetting
 * the counts through the fast or plotted drop, and then appends result, time, uncertainty,
 * settings, seed line and table in that order. The line functions need only the settings and the
 * count passed to them, so they also serve a run that is still going or was stopped.
 */
#include "report/run_report.h"

#include "report/distribution.h"
#include "report/summary.h"
#include "report/uncertainty.h"
#include "sim/fast_drop.h"
#include "sim/plotted_drop.h"
#include "sim/random.h"
#include "sim/run_state.h"

namespace buffon {

// The seed is always written, the other options only where they differ from the start settings, so
// the command stays short but depends on those defaults.
std::string RepeatCommand(const RunSettings& run) {
  std::string command = "buffon --seed " + std::to_string(run.Seed);
  if (run.Count != kStartSettings.Count) command += " --count " + std::to_string(run.Count);
  // The fast drop does not read the spacing and length.
  if (run.Fast) return command + " --fast";
  if (run.Spacing != kStartSettings.Spacing) command += " --spacing " + std::to_string(run.Spacing);
  if (run.Length != kStartSettings.Length) command += " --length " + std::to_string(run.Length);
  return command;
}

std::string SeedLine(const RunSettings& run) { return SeedLine(run, RepeatCommand(run)); }

std::string SeedLine(const RunSettings& run, const std::string& repeat) {
  // InProgress is tested before Stopped, so it wins if both are set.
  const char* const what = run.InProgress ? " repeats this run to its end"
                           : run.Stopped  ? " repeats this run, unstopped"
                                          : " repeats this";
  return "seed " + std::to_string(run.Seed) + ": " + repeat + what;
}

std::string ProgressLine(const RunSettings& run, int32_t counted, const FormatSettings& settings) {
  if (run.InProgress)
    return Format("Drop in progress: %d of %d needles dropped so far.", {counted, run.Count}, settings);
  // A run that went to its end has no progress line, and the result is empty.
  if (!run.Stopped) return {};
  if (counted == 1) return "Drop stopped after 1 needle.";
  return Format("Drop stopped after %d needles.", {counted}, settings);
}

std::string SettingsLine(const RunSettings& run, const FormatSettings& settings) {
  if (run.Fast) {
    // "%n" takes only a real, hence the cast; 1000 then shows as 1,000 with the default
    // separators. The seed is added by to_string, ungrouped, so it can be typed back as it stands.
    return Format("%.0n needles, fast drop (needle length equal to the spacing), seed ",
                  {static_cast<double>(run.Count)}, settings) +
           std::to_string(run.Seed);
  }
  return Format("%.0n needles, line spacing %d, needle length %d, ",
                {static_cast<double>(run.Count), run.Spacing, run.Length}, settings) +
         (run.Fast ? "fast drop" : "plotted drop") + ", seed " + std::to_string(run.Seed);
}

}  // namespace buffon

namespace buffon {

namespace {
// The plotted drop with nothing to draw on and no message loop to yield to.
class Unseen : public PlottedDropHost {
 public:
  void DrawNeedle(const NeedleLine&) override {}
  void ShowSummary(int32_t) override {}
  // Never asks for a stop.
  bool YieldAndCheckStop() override { return false; }
};
}  // namespace

std::string PrintedRun(const RunSettings& settingsOfRun, const FormatSettings& settings) {
  RunState run;
  Random random;
  random.State = settingsOfRun.Seed;
  ResetRunState(run, ItemForNeedleCount(settingsOfRun.Count), kPictureWidth);
  StartRunClocks(run);
  if (settingsOfRun.Fast) {
    FastDrop(run, random);
  } else {
    // Set after the reset and only for the plotted drop.
    run.Spacing = settingsOfRun.Spacing;
    run.NeedleLength = settingsOfRun.Length;
    Unseen host;
    // Dividing by 2.0 keeps the half of an odd spacing or length: 25 gives 12.5.
    const PlottedDropGeometry geometry{run.Spacing / 2.0, run.NeedleLength / 2.0, kPictureWidth,
                                       TrimmedHeight(kPictureHeight, run.Spacing)};
    PlottedNeedleLoop(run, random, host, geometry);
  }
  // Read straight after the drop, so building the report does not count as run time.
  const double seconds = RunSeconds(run);

  std::string out;
  if (const auto text = ResultText(run, run.NeedleCount, settings)) {
    // Each carriage return becomes a line feed, so the lines of the result text also end as lines
    // in the printed report.
    for (const char c : *text) out += c == '\r' ? '\n' : c;
    out += '\n';
  } else {
    out += "No needle crossed a gridline, so there is no estimate of Pi.\n";
  }
  out += RunTimeText(seconds, settings) + '\n';
  if (const auto interval = EstimateUncertainty(run)) out += UncertaintyText(*interval, settings) + '\n';
  out += SettingsLine(settingsOfRun, settings) + '\n';
  out += SeedLine(settingsOfRun) + "\n\n";
  // The last argument fills Cells, which TableTsv reads; without it only the header line would be
  // printed.
  const Distribution table = BuildDistribution(run, ChartVariantFor(run.NeedleCount), kPictureWidth, kChartHeight,
                                               kPictureWidth, settings, true);
  out += TableTsv(table);
  return out;
}

}  // namespace buffon
