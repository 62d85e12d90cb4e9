#!/usr/bin/env bash
# Builds buffon and runs every test, headless: the normal build, the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and a
# bounded run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --preset default --parallel "$(nproc)"

. scripts/lib/steps.sh
quiet_step "configuring build-asan/" cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
ctest --preset asan --parallel "$(nproc)"

scripts/fuzz.sh
