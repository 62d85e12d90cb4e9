#!/usr/bin/env bash
# Runs the window test program $1 (with the rest as its arguments) on a
# real X server of its own, Xvfb, 3600 x 2700, large enough for the window at zoom 4:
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
start_xvfb 3600x2700
DISPLAY=$display QT_QPA_PLATFORM=xcb timeout 120 "$program" "$@"
