#!/usr/bin/env bash
# The program $1 started where there is no display, or where the display
# named is out of reach: one line of its own that says what is wrong and how
# to run it, exit status 1, no abort. With a platform that needs no display
# it starts as usual.
set -uo pipefail
program=$1
ulimit -c 0
expected="buffon needs a graphical desktop, and found no display: set DISPLAY or WAYLAND_DISPLAY, or start it on a virtual screen with xvfb-run buffon"
failed=0

# Runs the program with no display variables and the settings given.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1; }

check_refused() {
  local what=$1 out status
  shift
  out=$(no_display "$@")
  status=$?
  if [ "$status" -ne 1 ] || [ "$out" != "$expected" ]; then
    echo "FAIL $what: status $status, output:"
    printf '%s\n' "$out" | head -n 5
    failed=1
  else
    echo "ok   $what"
  fi
}

check_refused "no display variables"
check_refused "empty DISPLAY" DISPLAY=
check_refused "X11 asked for" QT_QPA_PLATFORM=xcb
check_refused "Wayland, then X11" "QT_QPA_PLATFORM=wayland;xcb"
check_refused "X11 asked for in capitals" QT_QPA_PLATFORM=XCB
check_refused "X11 asked for in mixed case, empty DISPLAY" QT_QPA_PLATFORM=Xcb DISPLAY=

# A display that is named but has no server (it went away): Qt cannot
# connect, and the program says so in its line instead of Qt's abort.
for n in $(seq 150 250); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
check_refused "DISPLAY=:$n, which no server serves" DISPLAY=":$n"
check_refused "DISPLAY=:$n with X11 asked for in capitals" DISPLAY=":$n" QT_QPA_PLATFORM=XCB

# Headless: still running after two seconds, so timeout ends it (124).
no_display QT_QPA_PLATFORM=offscreen timeout 2 >/dev/null
status=$?
if [ "$status" -ne 124 ]; then
  echo "FAIL headless run with QT_QPA_PLATFORM=offscreen: status $status"
  failed=1
else
  echo "ok   headless run with QT_QPA_PLATFORM=offscreen"
fi
exit $failed
