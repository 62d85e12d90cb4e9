// The result texts of a run: the crossings with the estimate of pi, and the
// run time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/format.h"
#include "sim/run_state.h"

namespace buffon {

// p: the share of crossings among n needles, adjusted by spacing over needle
// length, evaluated left to right with a 64-bit mantissa and only the result
// rounded to a double, so a value near a half of its last printed digit
// prints as the extended arithmetic has it.
inline double CrossingProbability(int32_t crossings, int32_t n, int32_t spacing, int32_t needleLength) {
  return static_cast<double>(static_cast<long double>(crossings) / n * spacing / needleLength);
}

// The estimate of pi, 2/p, with a 64-bit mantissa from the double p.
inline long double PiEstimate(double p) { return 2.0L / static_cast<long double>(p); }

// The four lines, joined by carriage returns, for n needles of run; none when
// no needle has crossed yet (p = 0), so the label keeps what it shows. n must
// not be 0.
std::optional<std::string> ResultText(const RunState& run, int32_t n, const FormatSettings& settings);

// In place of the result when none of n needles crossed a line: "None of the
// 5 needles crossed a gridline, so there is no estimate of Pi yet.", or for
// one needle "The one needle crossed no gridline, ...".
std::string NoEstimateText(int32_t n, const FormatSettings& settings);

// What the needle picture shows after a run, in words, for assistive
// technology: the grid and the needles a plotted drop drew, or the blank
// that a fast drop leaves.
std::string RunDescription(const RunState& run, bool plotted, const FormatSettings& settings);

// "Run time: %6.3f seconds".
std::string RunTimeText(double seconds, const FormatSettings& settings);

}  // namespace buffon
