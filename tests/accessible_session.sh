# Sourced by the tests on a real X server: an X screen of their own and a
# private session bus with the accessibility bus, under a time limit. The
# caller sets test_name and work (a fresh folder) first, and calls stop_xvfb
# when done.

fail() {
  echo "$test_name: FAILED: $*" >&2
  exit 1
}

# The session's runtime folder, private to this run: whatever a run starts
# there (the speech server's socket) is its own.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# An X screen of the test's own: start_xvfb sets display; stop_xvfb ends it.
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"

# Runs a command on that display inside a private session bus whose
# accessibility status PROPERTY (IsEnabled, or ScreenReaderEnabled as a screen
# reader sets it) is turned on first, which starts the accessibility bus.
# Usage: in_accessible_session PROPERTY SECONDS COMMAND...
in_accessible_session() {
  local property=$1 seconds=$2
  shift 2
  DISPLAY=$display timeout --kill-after=10 "$seconds" dbus-run-session -- bash -c '
    set -euo pipefail
    timeout 20 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$1" variant:boolean:true \
      >/dev/null || { echo "the accessibility bus (org.a11y.Bus) is not there" >&2; exit 1; }
    shift
    exec "$@"' bash "$property" "$@"
}
