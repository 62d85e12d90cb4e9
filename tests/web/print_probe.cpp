// The first drop of a start, run by the core alone and printed as
// buffon --print prints it: print_probe SEED COUNT SPACING LENGTH [fast].
// Built for WebAssembly and run under node, so that its texts and table can
// be compared, character for character, with the desktop program's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "report/run_report.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s SEED COUNT SPACING LENGTH [fast]\n", argv[0]);
    return 2;
  }
  buffon::RunSettings run;
  run.Seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  run.Count = std::atoi(argv[2]);
  run.Spacing = std::atoi(argv[3]);
  run.Length = std::atoi(argv[4]);
  run.Fast = argc == 6 && std::strcmp(argv[5], "fast") == 0;
  const std::string text = buffon::PrintedRun(run, buffon::FormatSettings{});
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
