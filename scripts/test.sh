#!/usr/bin/env bash
# Builds buffon and runs every test, headless: the normal build, the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and a
# bounded run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

cmake -S . -B build-asan -G Ninja -Wno-dev -DBUFFON_SANITIZE=ON -DBUFFON_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

scripts/fuzz.sh
