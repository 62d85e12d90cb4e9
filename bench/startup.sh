#!/usr/bin/env bash
# Start-up under Xvfb: wall time from process start to the end of the first
# drop, and peak resident memory, of the program beside an empty Qt window of
# the same size; each the median of several runs, then their ratios. Then the
# same start of a window that is never activated.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh time
scripts/build.sh
runs=${BUFFON_STARTUP_RUNS:-7}
. scripts/lib/xvfb.sh
trap stop_xvfb EXIT
start_xvfb

# Prints "seconds kilobytes" medians over the runs of one program.
measure() {
  local samples
  samples=$(for _ in $(seq "$runs"); do
    DISPLAY=$display /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1
  done)
  local mid=$(((runs + 1) / 2))
  echo "$(cut -d' ' -f1 <<<"$samples" | sort -n | sed -n "${mid}p") $(cut -d' ' -f2 <<<"$samples" | sort -n | sed -n "${mid}p")"
}

read -r bare_s bare_kb < <(measure build/bench/bare_window)
read -r prog_s prog_kb < <(measure build/bench/startup_probe)
read -r idle_s idle_kb < <(measure build/bench/startup_probe --no-activation)
echo "bare Qt window: ${bare_s} s, ${bare_kb} KiB peak"
echo "buffon to its first finished drop: ${prog_s} s, ${prog_kb} KiB peak"
echo "the same, never activated: ${idle_s} s, ${idle_kb} KiB peak"
awk -v a="$prog_s" -v b="$bare_s" -v c="$prog_kb" -v d="$bare_kb" \
  'BEGIN {printf "ratios: time %.2fx, memory %.2fx\n", a / b, c / d}'
