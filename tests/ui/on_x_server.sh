#!/usr/bin/env bash
# Runs the window test program $1 (with the rest as its arguments) on a
# real X server of its own, Xvfb, 1366 x 768 like a classroom projector:
# the xcb platform draws and sizes controls through the real screen, which
# the offscreen platform may hide. No Xvfb is a failure, never a skip.
set -uo pipefail
program=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
test_name=$(basename "$program")
. "$here/../../scripts/lib/xvfb.sh"
if ! command -v Xvfb >/dev/null; then
  echo "$test_name: FAILED: Xvfb is missing; scripts/install-deps.sh installs it" >&2
  exit 1
fi
trap stop_xvfb EXIT
start_xvfb 1366x768
DISPLAY=$display QT_QPA_PLATFORM=xcb timeout 120 "$program" "$@"
