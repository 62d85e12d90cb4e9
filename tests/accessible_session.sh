# Sourced by the screen-reader tests: an X screen of their own and a private
# session bus with the accessibility bus, under a time limit. The caller
# sets test_name and work (a fresh folder) first, and calls stop_xvfb when done.

fail() {
  echo "$test_name: FAILED: $*" >&2
  exit 1
}

# The session's runtime folder, private to this run: whatever a run starts
# there (the speech server's socket) is its own.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

xvfb=
stop_xvfb() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
}

# Xvfb picks a free display and writes its number when it is ready; display
# is set to it. It does not reset when its last client has gone: a test that
# starts one program after another would find it resetting and refusing the
# next one's connection.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb gave no display within 10 s"
  display=:$(head -n 1 "$work/display")
}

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
