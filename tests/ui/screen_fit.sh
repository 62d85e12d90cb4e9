#!/usr/bin/env bash
# The screen-fit test $1 on X screens of 640 x 480, 1366 x 768 and 1920 x 1080:
# with no window manager, where a window has no frame and nothing makes it
# full screen or maximises it, and under Openbox, which frames, places,
# maximises and restores it and shows it full screen.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
test_name=buffon_ui_ScreenFitTest_x11
. "$here/../../scripts/lib/xvfb.sh"
wm=
trap '[ -n "$wm" ] && kill $wm 2>/dev/null; stop_xvfb' EXIT
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing; scripts/install-deps.sh installs it"; exit 1; }
command -v openbox >/dev/null || { echo "FAIL: openbox is missing; scripts/install-deps.sh installs it"; exit 1; }
failed=0
run() {
  local what=$1
  shift
  if DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" "$@" >"$log" 2>&1; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    grep -E "FAIL|Loc:|Actual|Expected" "$log" | head -n 20
    failed=1
  fi
}
log=$(mktemp)
for size in 640x480 1366x768 1920x1080; do
  start_xvfb "$size"
  run "$size, no window manager" zoomStepsKeepTheWindowOnTheScreen aZoomPastTheScreenStartsAtItsLargest
  DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # Openbox owns the screen once it has set its supporting-window property.
  for _ in $(seq 50); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  run "$size, Openbox"
  kill $wm 2>/dev/null
  wait $wm 2>/dev/null
  wm=
  stop_xvfb
done
rm -f "$log"
exit $failed
