# Sourced by the scripts and tests that need an X screen of their own: a
# virtual one (Xvfb), on a display number that is free, so that runs side by
# side and the user's own desktop never meet.
#
# start_xvfb [WIDTHxHEIGHT]: starts Xvfb with one screen of that size (1024x768
# by default) and 24-bit colour, and waits until it is ready, 10 s at most;
# sets xvfb to its process and display to its name (":N"). If no display
# comes, prints why with Xvfb's own output and exits with status 1.
# stop_xvfb: ends that Xvfb, if any, and waits for it.
xvfb=
display=

start_xvfb() {
  local size=${1:-1024x768} ready log
  ready=$(mktemp)
  log=$(mktemp)
  # Xvfb writes the display's number to descriptor 3 once it takes clients.
  # It does not reset when its last client has gone: a test that starts one
  # program after another would find it resetting and refusing the next
  # one's connection.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$ready" >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$ready" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$ready" ]; then
    echo "${test_name:+$test_name: FAILED: }Xvfb gave no display within 10 s: $(cat "$log")" >&2
    rm -f "$ready" "$log"
    stop_xvfb
    exit 1
  fi
  display=:$(head -n 1 "$ready")
  rm -f "$ready" "$log"
}

stop_xvfb() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  xvfb=
}
