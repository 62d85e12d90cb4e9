#!/usr/bin/env bash
# The program $1 on an X screen under each way the environment sets Qt's
# scale: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS (a list, or name=value
# pairs) and QT_FONT_DPI, alone and together. A scale outside 0.1 to 8 is
# brought within it with one line on standard error that says what was
# changed, and a scale within it is left as it is, without a word; the
# window then shows at that scale (its width measured against a start with
# none of them), Ctrl+S opens the Save picture dialog on a folder of files,
# and the program is still running with the dialog open and after Escape
# closes it, with nothing from the sanitizers, where it is built with them.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
ulimit -c 0
work=$(mktemp -d)
test_name=scale_variables
. "$here/../accessible_session.sh"
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
# A window never grows past its screen: this one holds the window at a scale
# of 8 (6,336 x 4,552 pixels), so that its width shows the scale it got.
start_xvfb 6400x4600
export DISPLAY=$display
# The dialog opens on the folder the program was started in: files of a few
# kinds, each drawn with its icon at the dialog's scale.
mkdir -p "$work/files/folder"
touch "$work/files/needles.png" "$work/files/distribution.csv" "$work/files/notes.txt"
cd "$work/files" || exit 1

# The visible window of the program whose title matches the pattern, within
# the seconds given (a minute unless told); empty if none.
window_named() {
  local w
  for _ in $(seq $((${2:-60} * 10))); do
    kill -0 "$app" 2>/dev/null || return
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
      if [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $1 ]]; then
        echo "$w"
        return
      fi
    done
    sleep 0.1
  done
}
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }

# Starts the program under the variables, opens the dialog and closes it.
# Sets width (the window's) and problem (what went wrong, empty if nothing).
run_with() {
  width= problem=
  env QT_QPA_PLATFORM=xcb "$@" "$program" --fast --count 1000 >"$work/out" 2>"$work/err" &
  app=$!
  local window dialog
  window=$(window_named '^Form1$')
  if [ -z "$window" ]; then
    problem="no window"
  else
    width=$(width_of "$window")
    # A key pressed before the window takes the keyboard is lost: pressed
    # again, within a minute and a half on a busy machine.
    for _ in 1 2 3; do
      xdotool windowfocus "$window" key ctrl+s
      dialog=$(window_named '^Save picture as' 30)
      [ -n "$dialog" ] && break
    done
    if [ -z "$dialog" ]; then
      problem="no Save picture dialog after Ctrl+S"
    else
      sleep 2
      if kill -0 "$app" 2>/dev/null; then
        xdotool windowfocus "$dialog" key Escape
        sleep 1
      fi
      kill -0 "$app" 2>/dev/null || problem="ended with the dialog open"
    fi
  fi
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app"
    problem="$problem, status $?"
  else
    kill "$app"
    wait "$app" 2>/dev/null
  fi
  app=
  grep -q -E "runtime error|ERROR: AddressSanitizer|LeakSanitizer" "$work/err" && problem="$problem, sanitizer report"
}

failed=0
run_with
[ -z "$problem" ] && [ ! -s "$work/err" ] || fail "with no scale variable: ${problem:-}; $(head -n 5 "$work/err")"
base=$width
echo "ok   with no scale variable: the window is $base pixels wide, the dialog opens and closes"

# The variables (words split at blanks) | the one line on standard error,
# empty when nothing is changed | the scale the window shows at (- where the
# program's own layout, not Qt's scale, sets its size).
while IFS='|' read -r variables expected scale; do
  [ -n "$variables" ] || continue
  read -ra assignments <<<"$variables"
  run_with "${assignments[@]}"
  if [ "$scale" != - ] && [ -n "$width" ]; then
    want=$(awk -v b="$base" -v s="$scale" 'BEGIN {printf "%d", b * s + 0.5}')
    [ "$width" -ge $((want - 1)) ] && [ "$width" -le $((want + 1)) ] ||
      problem="$problem, the window is $width pixels wide, not $want (scale $scale)"
  fi
  if [ -n "$expected" ]; then
    [ "$(cat "$work/err")" = "$expected" ] || problem="$problem, standard error is not the one line expected"
  else
    [ -s "$work/err" ] && problem="$problem, something on standard error"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $variables: ${problem#, }"
    head -n 5 "$work/err"
    failed=1
  else
    echo "ok   $variables: ${expected:-nothing said}, the window at scale $scale, the dialog opens and closes"
  fi
done <<'CASES'
QT_SCREEN_SCALE_FACTORS=70|buffon: QT_SCREEN_SCALE_FACTORS '70' puts the scale outside 0.1 to 8; using '8' instead.|8
QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=screen=70;DP-1=1|buffon: QT_SCREEN_SCALE_FACTORS 'screen=70;DP-1=1' with QT_SCALE_FACTOR 2 puts the scale outside 0.1 to 8; using 'screen=4;DP-1=1' instead.|8
QT_SCREEN_SCALE_FACTORS=abc;inf|buffon: QT_SCREEN_SCALE_FACTORS 'abc;inf' puts the scale outside 0.1 to 8; using 'abc;8' instead.|8
QT_SCREEN_SCALE_FACTORS=0.001|buffon: QT_SCREEN_SCALE_FACTORS '0.001' puts the scale outside 0.1 to 8; using '0.1' instead.|0.1
QT_FONT_DPI=6000|buffon: QT_FONT_DPI '6000' puts the scale outside 0.1 to 8; using '768' instead.|8
QT_FONT_DPI=0x1800|buffon: QT_FONT_DPI '0x1800' puts the scale outside 0.1 to 8; using '768' instead.|8
QT_SCALE_FACTOR=8 QT_FONT_DPI=1000|buffon: QT_FONT_DPI '1000' with QT_SCALE_FACTOR 8 puts the scale outside 0.1 to 8; using '96' instead.|8
QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=6000|buffon: QT_FONT_DPI '6000' puts the scale outside 0.1 to 8; using '768' instead.|-
QT_SCALE_FACTOR=20|buffon: QT_SCALE_FACTOR '20' puts the scale outside 0.1 to 8; using '8' instead.|8
QT_SCREEN_SCALE_FACTORS=2;1.5||2
QT_SCALE_FACTOR=0.5 QT_SCREEN_SCALE_FACTORS=16 QT_FONT_DPI=1536||8
CASES
exit $failed
