#!/usr/bin/env bash
# Closes the program $1 as its users close it: on an X screen of its own,
# once its first drop is seen finished on the screen (GRAB_SCREEN takes the
# screen, CHECK_FIRST_DROP finds the grid, the needles and the result), its
# window is closed as a window manager's close button closes it, with the
# WM_DELETE_WINDOW message. The program must end by itself with status 0
# and nothing from the sanitizers, where it is built with them, in each
# kind of session it meets: none (xvfb-run, a bare X session), a session
# bus, and a session bus with the accessibility bus on. A missing piece
# fails the test; everything runs under a time limit.
# Usage: clean_close.sh PROGRAM GRAB_SCREEN CHECK_FIRST_DROP SANITIZED(0|1)
set -uo pipefail
program=$1
grab_screen=$2
check_first_drop=$3
sanitized=$4
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has python3-xlib
ulimit -c 0
work=$(mktemp -d)
test_name=clean_close
. "$here/../accessible_session.sh"
run=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$run" ] && kill "$run" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool dbus-run-session dbus-daemon dbus-send timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
"$python" -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing; scripts/install-deps.sh installs it"
for file in "$program" "$grab_screen" "$check_first_drop"; do
  [ -x "$file" ] || fail "no program at $file"
done
start_xvfb
# Whatever session the tests were started from stays out.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# The program in the session named, in the background: run is what waits
# for it and ends with its status.
start_in() {
  local session=$1 out=$2
  local -a program_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb)
  case $session in
    none) timeout --kill-after=10 300 "${program_env[@]}" "$program" >"$out" 2>&1 & ;;
    session) timeout --kill-after=10 300 "${program_env[@]}" dbus-run-session -- "$program" >"$out" 2>&1 & ;;
    accessible) in_accessible_session IsEnabled 300 "${program_env[@]}" "$program" >"$out" 2>&1 & ;;
  esac
  run=$!
}

# The program's window, once it shows: a minute at most, since a sanitizer
# build on a busy machine starts slowly. Sets window and pid (the program's own).
find_window() {
  local what=$1 out=$2
  window=
  for _ in $(seq 600); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --classname '^buffon$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$run" 2>/dev/null || { cat "$out"; fail "$what: the program ended before its window showed"; }
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$out"; fail "$what: the program's window did not show within a minute"; }
  pid=$(DISPLAY=$display xdotool getwindowpid "$window") || fail "$what: the window names no process"
}

# Waits until the screen shows the finished first drop: two minutes at most.
wait_first_drop() {
  local what=$1 out=$2
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "$what: the program ended during its first drop"; }
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$grab_screen" "$work/screen.png" >"$work/grab.log" 2>&1 ||
      { cat "$work/grab.log"; fail "$what: the screen could not be taken"; }
    QT_QPA_PLATFORM=offscreen "$check_first_drop" "$work/screen.png" >"$work/check.log" 2>&1 && return
    sleep 0.5
  done
  cat "$work/check.log"
  fail "$what: the first drop was not seen finished within two minutes"
}

# Closes the window and waits for the program to end: its status in status.
close_and_wait() {
  local what=$1 out=$2
  kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "$what: the program ended before it was closed"; }
  DISPLAY=$display "$python" "$here/close_window.py" "$window" || fail "$what: the window could not be closed"
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && { cat "$out"; fail "$what: still running 30 s after its window was closed"; }
  wait "$run"
  status=$?
  run=
  pid=
}

# Without dbus-launch, libdbus loses a buffer at a start with no session
# bus; the sanitizer build must show that its suppression caught it, else
# this case proves nothing about the suppression. Sets note.
check_suppressed() {
  local what=$1 out=$2
  note=
  [ "$sanitized" = 1 ] && [ "$session" = none ] && [ ! -e /usr/bin/dbus-launch ] || return 0
  grep -A 3 '^Suppressions used:' "$out" | grep -q 'libdbus-1\.so' ||
    fail "$what: LeakSanitizer suppressed nothing of libdbus; if libdbus no longer leaks here, the suppression in tests/lsan_suppressions.txt can go"
  note=" (libdbus' own leak suppressed)"
}

sessions=(none session accessible)
descriptions=("no session bus" "a session bus" "a session bus with the accessibility bus on")
failed=0
for i in "${!sessions[@]}"; do
  session=${sessions[$i]}
  what=${descriptions[$i]}
  out=$work/out.$session
  start_in "$session" "$out"
  find_window "$what" "$out"
  wait_first_drop "$what" "$out"
  close_and_wait "$what" "$out"
  if [ "$status" -ne 0 ] || grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:|^SUMMARY: " "$out"; then
    echo "FAIL $what: closed after its first drop, it ended with status $status"
    cat "$out"
    failed=1
    continue
  fi
  check_suppressed "$what" "$out"
  echo "ok   $what: closed after its first drop, it ended with status 0, nothing from the sanitizers$note"
done
exit $failed
