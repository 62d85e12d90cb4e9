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

work=$(mktemp -d)
test_name=orca
. "$here/../accessible_session.sh"
cleanup() {
  stop_xvfb
  # The failed save's folder is made immutable when the test runs as root.
  chattr -R -i "$work" 2>/dev/null || true
  if [ -n "${BUFFON_KEEP_ORCA_LOGS:-}" ]; then
    echo "orca: logs kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

for tool in Xvfb dbus-run-session dbus-send xdotool orca speech-dispatcher timeout chattr; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
[ -x /usr/lib/speech-dispatcher-modules/sd_generic ] || fail "speech-dispatcher's generic module is missing"
[ -x "$program" ] || fail "no program at $program"

# Orca runs once per user: a second one refuses to start, and one started
# to replace it kills the first, wherever it runs. Runs of this test wait for
# each other; a screen reader the user is running is left alone, and the
# test fails, saying why.
exec 8>"${TMPDIR:-/tmp}/buffon-orca-test-$(id -u).lock"
flock -w 900 8 || fail "another run of this test held its lock for 15 minutes"
if running=$(pgrep -u "$(id -u)" -x orca); then
  fail "Orca is already running for this user (pid $running): the test needs its own, and leaves a screen reader in use alone"
fi

start_xvfb

# Inside the private session: accessibility on, as the desktop turns it on
# for a screen reader; then the student.
student() {
  # Each session has its own runtime folder: a speech-dispatcher left over
  # from a failed session keeps its socket there, and would take the next
  # Orca's speech into the old session's recording.
  mkdir -p "$1/runtime"
  chmod 700 "$1/runtime"
  XDG_RUNTIME_DIR=$1/runtime in_accessible_session IsEnabled 450 \
    /usr/bin/python3 "$here/blind_student.py" --program "$program" --work "$1" 8>&-
}
# Qt holds each key until Orca answers whether it takes it; an answer lost on
# the bus ("keyEventError NoReply") delays that key by about 25 s, which can
# cost a step its deadline. A session that fails is therefore run once more,
# from the start, with a fresh Orca; the test fails when that one fails too.
if ! student "$work/first"; then
  echo "orca: the first session failed (above); once more from the start, with a fresh Orca"
  # What the first session left running: its Orca (one per user, so a
  # second would not start) and its speech-dispatcher, each known by the
  # session's own folder in its command line.
  for signal in TERM KILL; do
    pkill "-$signal" -u "$(id -u)" -f -- "$work/first/" || true
    for _ in $(seq 50); do pgrep -u "$(id -u)" -f -- "$work/first/" >/dev/null || break; sleep 0.2; done
  done
  student "$work/second" ||
    fail "the student's session failed twice or ran out of time (BUFFON_KEEP_ORCA_LOGS=1 keeps Orca's and speech-dispatcher's logs)"
fi
