#!/usr/bin/env bash
# A blind student's session with buffon under the Orca screen reader: the
# program and Orca on an X screen of their own, a private session bus with
# the accessibility bus, speech-dispatcher writing every utterance to a file
# instead of a sound card, and blind_student.py pressing real keys and
# checking what was said. A missing piece of that stack fails the test: it
# never passes without checking. Everything is under a time limit.
# Usage: run_orca_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "orca: FAILED: $*" >&2
  exit 1
}
for tool in Xvfb dbus-run-session dbus-send xdotool orca speech-dispatcher timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || fail "speech-dispatcher's generic module is missing"
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  if [ -n "${BUFFON_KEEP_ORCA_LOGS:-}" ]; then
    echo "orca: logs kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
display=:$(head -n 1 "$work/display")

# Inside the private session: accessibility on, as the desktop turns it on
# for a screen reader; then the student.
if ! DISPLAY=$display timeout --kill-after=10 300 dbus-run-session -- bash -c '
  set -euo pipefail
  timeout 20 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null || { echo "orca: FAILED: the accessibility bus (org.a11y.Bus) is not there" >&2; exit 1; }
  exec "$@"' bash \
  /usr/bin/python3 "$here/blind_student.py" --program "$program" --work "$work"; then
  fail "the student's session failed or ran out of time (BUFFON_KEEP_ORCA_LOGS=1 keeps Orca's and speech-dispatcher's logs)"
fi
