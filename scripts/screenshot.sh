#!/usr/bin/env bash
# Starts buffon on a virtual X screen of the window's size, lets the first
# drop of 1,000,000 needles finish, and saves the screen as
# docs/screenshot.png; then turns to the distribution page with the
# keyboard (the focus starts on the tab strip) and saves docs/distribution.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
scripts/install-deps.sh xdotool
scripts/build.sh
# Xvfb picks a free display and writes its number to the file.
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 792x569x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 50); do [ -s "$numberFile" ] && break; sleep 0.1; done
display=:$(cat "$numberFile")
app=
DISPLAY=$display build/src/buffon &
app=$!
sleep "${BUFFON_SCREENSHOT_WAIT:-4}"
DISPLAY=$display build/tools/grab_screen docs/screenshot.png
DISPLAY=$display xdotool key Right
sleep 1
DISPLAY=$display build/tools/grab_screen docs/distribution.png
echo "saved docs/screenshot.png and docs/distribution.png"
