// What a run was started with, so that it can be repeated: the generator's
// state at its start (the seed), the count, the spacing, the length and the
// kind of drop; and the texts that carry a run out of the program.
#pragma once

#include <cstdint>
#include <string>

#include "report/format.h"

namespace buffon {

// The settings a run starts with, as the window has them before it is first
// changed: 1,000,000 needles, spacing and needle length 20, a plotted drop.
struct RunSettings {
  uint32_t Seed = 0;
  int32_t Count = 1000000;
  int32_t Spacing = 20;
  int32_t Length = 20;
  bool Fast = false;        // the fast drop, else the plotted one
  bool Stopped = false;     // a plotted drop stopped before its end
  bool InProgress = false;  // a plotted drop still running, taken out as far as it has come
};

inline constexpr RunSettings kStartSettings{};

// The command that starts the program with this run as its first drop:
// "buffon --seed 12345678", with each setting that differs from the start's
// and that the drop reads.
std::string RepeatCommand(const RunSettings& run);

// "seed 12345678: buffon --seed 12345678 repeats this"; for a stopped drop,
// "... repeats this run, unstopped"; for one in progress, "... repeats this
// run to its end".
std::string SeedLine(const RunSettings& run);
// The same with another way to repeat it than the command: "seed 12345678:
// LINK repeats this" (a page's link).
std::string SeedLine(const RunSettings& run, const std::string& repeat);

// How far a run got, for what is taken out of the window while or after it
// runs: "Drop in progress: 1048577 of 100000000 needles dropped so far.",
// "Drop stopped after 1048577 needles." ("after 1 needle."), or nothing for
// a run that ran to its end. counted: the needles dropped.
std::string ProgressLine(const RunSettings& run, int32_t counted, const FormatSettings& settings);

// "1,000,000 needles, line spacing 20, needle length 20, plotted drop, seed
// 12345678"; a fast drop names no spacing or length, which it does not read.
std::string SettingsLine(const RunSettings& run, const FormatSettings& settings);

// The sizes of the two pictures in their own pixels, which the drops and the
// chart work from at every scale of the window.
inline constexpr int32_t kPictureWidth = 361, kPictureHeight = 313, kChartHeight = 257;

// The first drop of a start with these settings, run with no window: the
// result text (its lines), the run time, the 95% interval, the seed line,
// then the table as tab-separated values. Everything but the run time is the
// same on every run of the same settings.
std::string PrintedRun(const RunSettings& run, const FormatSettings& settings);

}  // namespace buffon
