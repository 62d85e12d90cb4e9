#!/usr/bin/env bash
# Starts buffon on a virtual X screen of the window's size, lets the first
# drop of 1,000,000 needles finish, and saves the screen as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
display=:${BUFFON_SCREENSHOT_DISPLAY:-93}
Xvfb "$display" -screen 0 792x569x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display build/src/buffon &
app=$!
sleep "${BUFFON_SCREENSHOT_WAIT:-4}"
DISPLAY=$display build/tools/grab_screen docs/screenshot.png
echo "saved docs/screenshot.png"
