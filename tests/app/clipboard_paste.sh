#!/usr/bin/env bash
# Pastes into the program $1 from the real X clipboard and primary
# selection, as a user makes them: Ctrl+V, Shift+Insert and a middle click
# in a memo on each page, when nobody owns the clipboard (nothing copied
# since the X server started), when its owner has exited, and when it holds
# binary data or a large text. The program lives through every one.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
ulimit -c 0
work=$(mktemp -d)
test_name=clipboard_paste
. "$here/../accessible_session.sh"
app=
owners=()
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  for o in "${owners[@]}"; do kill "$o" 2>/dev/null; done
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
start_xvfb
export DISPLAY=$display

QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>&1 &
app=$!
window=
# A minute at most: a sanitizer build on a busy machine starts slowly.
for _ in $(seq 600); do
  window=$(xdotool search --pid "$app" --onlyvisible 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the program's window did not show: $(head -n 5 "$work/out")"
sleep 2  # the first drop
eval "$(xdotool getwindowgeometry --shell "$window")"

failed=0
alive() {
  if kill -0 "$app" 2>/dev/null; then
    echo "ok   $1"
  else
    wait "$app"
    echo "FAIL $1: the program ended with status $?"
    head -n 20 "$work/out"
    exit 1
  fi
}

# Ctrl+V, Shift+Insert and a middle click on a memo at (x, y) of the window.
paste_into() {
  local what=$1 x=$2 y=$3
  xdotool mousemove $((X + x)) $((Y + y)) click 1
  sleep 0.2
  xdotool key ctrl+v
  sleep 0.3
  alive "$what: Ctrl+V"
  xdotool key shift+Insert
  sleep 0.3
  alive "$what: Shift+Insert"
  xdotool click 2
  sleep 0.3
  alive "$what: middle click"
}

# Both memos: the note on the first page, the table on the second.
both_memos() {
  paste_into "$1, first page's memo" 540 440
  xdotool key ctrl+Tab
  sleep 0.5
  paste_into "$1, the table" 580 460
  xdotool key ctrl+Tab
  sleep 0.3
}

# Makes xclip own the clipboard and the primary selection with what it reads,
# in the given target; it serves until killed.
own() {
  local target=$1 file=$2
  for selection in clipboard primary; do
    xclip -quiet -selection "$selection" -t "$target" -i "$file" >/dev/null 2>&1 &
    owners+=($!)
  done
  sleep 0.5
}
disown_all() {
  for o in "${owners[@]}"; do kill "$o" 2>/dev/null; wait "$o" 2>/dev/null; done
  owners=()
  sleep 0.3
}

both_memos "nobody owns the clipboard"

printf 'copied text' >"$work/text"
own UTF8_STRING "$work/text"
disown_all
both_memos "the owner has exited"

head -c 65536 /dev/urandom >"$work/binary"
own application/octet-stream "$work/binary"
both_memos "binary data alone"
disown_all

head -c 2000000 /dev/zero | tr '\0' '7' >"$work/large"
own UTF8_STRING "$work/large"
both_memos "two megabytes of text"
disown_all

exit $failed
