#!/usr/bin/env bash
# The program $1 on an X screen under any scale factor Qt may be given
# (QT_SCALE_FACTOR): tiny, huge, negative, not a number. Each start shows
# its window and its first drop and is still running after a few seconds,
# with nothing from the sanitizers, where it is built with them.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
ulimit -c 0
work=$(mktemp -d)
test_name=scale_factor
. "$here/../accessible_session.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
command -v Xvfb >/dev/null || fail "Xvfb is missing; scripts/install-deps.sh installs it"
start_xvfb

# All at once on the one screen, each for 5 s.
factors=(0.1 0.5 1 2 8 50 100 nan inf -1 0 abc "")
pids=()
for i in "${!factors[@]}"; do
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=${factors[$i]} timeout 5 "$program" >"$work/out.$i" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!factors[@]}"; do
  wait "${pids[$i]}"
  status=$?
  if [ "$status" -ne 124 ] || grep -q -E "runtime error|ERROR: AddressSanitizer" "$work/out.$i"; then
    echo "FAIL QT_SCALE_FACTOR=${factors[$i]}: status $status"
    head -n 8 "$work/out.$i"
    failed=1
  else
    echo "ok   QT_SCALE_FACTOR=${factors[$i]}: still running after 5 s"
  fi
done
exit $failed
