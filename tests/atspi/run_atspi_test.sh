#!/usr/bin/env bash
# Uses buffon the way a blind student's screen reader does: the program on an
# X screen of its own, a private session bus with the accessibility bus, and
# screen_reader.py driving it through AT-SPI alone, a stand-in browser taking
# the home page. A missing piece of that stack fails the test: it never
# passes without checking. Everything is under a time limit.
# Usage: run_atspi_test.sh PROGRAM HOME_PAGE
set -euo pipefail
program=$1
home_page=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi

fail() {
  echo "atspi: FAILED: $*" >&2
  exit 1
}
for tool in Xvfb dbus-run-session dbus-send timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' ||
  fail "pyatspi (python3-pyatspi) is missing"
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The stand-in browser: the program opens web addresses with xdg-open from
# PATH (BROWSER where that is missing); this one writes down what it was given.
mkdir "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
cat >"$work/bin/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" >"$BUFFON_TEST_OPENED.part" && mv "$BUFFON_TEST_OPENED.part" "$BUFFON_TEST_OPENED"
STUB
chmod +x "$work/bin/xdg-open"

# Xvfb picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
display=:$(head -n 1 "$work/display")

# Inside the private session: turn the screen reader on, as a screen reader
# does when it starts, which also starts the accessibility bus; then the client.
if ! DISPLAY=$display timeout --kill-after=10 240 dbus-run-session -- bash -c '
  set -euo pipefail
  timeout 20 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
    >/dev/null || { echo "atspi: FAILED: the accessibility bus (org.a11y.Bus) is not there" >&2; exit 1; }
  exec "$@"' bash \
  env PATH="$work/bin:$PATH" BROWSER="$work/bin/xdg-open" BUFFON_TEST_OPENED="$work/opened" \
  "$python" "$here/screen_reader.py" --program "$program" --home-page "$home_page" --opened "$work/opened"; then
  fail "the screen reader's client failed or ran out of time"
fi
