#!/usr/bin/env bash
# Starts buffon on a virtual X screen of the window's size, lets the first
# drop of 1,000,000 needles finish, and saves the screen as
# docs/screenshot.png; then turns to the distribution page with the
# keyboard (the focus starts on the tab strip) and saves docs/distribution.png;
# back on the first page, right-clicks the needle picture and saves its menu
# as docs/context-menu.png. Last, the window zoomed by 1.5 (a text height of 20
# pixels for 13, so 20/13 times the size) on a screen
# of that size: docs/zoomed.png. Then the third page, turned to by a click on
# its tab: mid-run at 10 needles a second, some 40 needles dropped
# (docs/watch.png), and after twenty repeated runs of 1,000 and a run of
# 2,000 by steps of 100 (docs/convergence.png). Last, full screen (F11) on a
# projector's 1366 x 768 under a window manager, Openbox, which shows it so:
# docs/fullscreen.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xvfb.sh
scripts/install-deps.sh xdotool openbox
scripts/build.sh
app=
wm=
trap 'kill $app $wm 2>/dev/null || true; stop_xvfb' EXIT
# Starts a virtual screen of the size given ("792x569") and buffon on it.
start() {
  local size=$1
  shift
  [ -z "$app" ] || kill $app 2>/dev/null || true
  stop_xvfb
  start_xvfb "$size"
  DISPLAY=$display build/src/buffon "$@" &
  app=$!
  sleep "${BUFFON_SCREENSHOT_WAIT:-4}"
}
start 792x569
DISPLAY=$display build/tools/grab_screen docs/screenshot.png
DISPLAY=$display xdotool key Right
sleep 1
DISPLAY=$display build/tools/grab_screen docs/distribution.png
DISPLAY=$display xdotool key Left
sleep 1
DISPLAY=$display xdotool mousemove 470 160 click 3
sleep 1
DISPLAY=$display build/tools/grab_screen docs/context-menu.png
start 1218x875 --scale 1.5 --seed 1
DISPLAY=$display build/tools/grab_screen docs/zoomed.png

# The third page's tab, right of the first two.
watch_page() {
  DISPLAY=$display xdotool mousemove 360 14 click 1
  sleep 1
}
start 792x569 --seed 1 --count 1000
watch_page
DISPLAY=$display xdotool key space
sleep 4.2
DISPLAY=$display build/tools/grab_screen docs/watch.png
start 792x569 --seed 1 --count 1000
watch_page
# Twenty runs of 1,000 by the repeat button, then a run of 2,000 by steps.
DISPLAY=$display xdotool mousemove 434 427 click 1
sleep 2
DISPLAY=$display xdotool key --repeat 20 --delay 20 ctrl+Right
sleep 1
DISPLAY=$display build/tools/grab_screen docs/convergence.png

# Openbox first, then the program, so that it is framed and can go full screen.
[ -z "$app" ] || kill $app 2>/dev/null || true
app=
stop_xvfb
start_xvfb 1366x768
DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=$display build/src/buffon --seed 1 &
app=$!
sleep "${BUFFON_SCREENSHOT_WAIT:-4}"
DISPLAY=$display xdotool key F11
sleep 2
DISPLAY=$display build/tools/grab_screen docs/fullscreen.png
echo "saved docs/screenshot.png, docs/distribution.png, docs/context-menu.png, docs/zoomed.png," \
  "docs/watch.png, docs/convergence.png and docs/fullscreen.png"
