// Runs one plotted drop of the default settings on a surface that draws
// nothing, and prints its result text.
#include <cstdio>
#include <string>

#include "report/summary.h"
#include "sim/clock.h"
#include "sim/plotted_drop.h"

namespace {

class NullSurface : public buffon::PlottedDropHost {
 public:
  void DrawNeedle(const buffon::NeedleLine&) override {}
  void ShowSummary(int32_t) override {}
  bool YieldAndCheckStop() override { return false; }
};

}  // namespace

int main() {
  using namespace buffon;
  constexpr int kWidth = 361, kHeight = 313, kItem = 3, kSpacing = 20, kLength = 20;
  Random random;
  random.State = TimeOfDaySeed();
  RunState run;
  ResetRunState(run, kItem, kWidth);
  const int32_t height = TrimmedHeight(kHeight, run.Spacing);
  run.Spacing = kSpacing;
  run.NeedleLength = kLength;
  run.StartTime = NowDateTime();
  NullSurface surface;
  PlottedNeedleLoop(run, random, surface, {kSpacing / 2.0, kLength / 2.0, kWidth, height});

  const FormatSettings settings;
  std::string text = ResultText(run, run.NeedleCount, settings).value_or("no needle crossed a line");
  for (char& c : text)
    if (c == '\r') c = '\n';
  std::printf("%s\n%s\n", text.c_str(), RunTimeText(SecondsBetween(run.StartTime, NowDateTime()), settings).c_str());
  return 0;
}
