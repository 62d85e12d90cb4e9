#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from
# the committed seed corpus; any crash fails. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds=${FUZZ_SECONDS:-20}
targets=(format spin_text coupling)
. scripts/lib/steps.sh
quiet_step "configuring build-fuzz/" cmake --preset fuzz
cmake --build --preset fuzz --parallel "$(nproc)" --target "${targets[@]/%/_fuzz}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  # New inputs go to the scratch folder; the committed seeds are only read.
  if ! ASAN_OPTIONS=detect_leaks=0 build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    echo "fuzz $target: FAILED (the input that failed is printed above)"
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  echo "fuzz $target: ${runs:-?} executions in ${seconds} s, no findings"
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
