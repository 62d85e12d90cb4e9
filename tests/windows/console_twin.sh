#!/usr/bin/env bash
# The command line's answers on Windows, under Wine, as a user meets them:
# - buffon-cli.exe, the console twin, through a pipe: UTF-8, the exit status
#   (0, or 2 for a bad value), /? as --help, the same --print as buffon.exe;
# - buffon-cli.exe in a console of its own (console_probe, which reads the
#   console's cells back): the same texts and statuses, letters outside the
#   console's code page shown as themselves (π, the French no-break space
#   of "1 000 000"), which only UTF-16 written with WriteConsoleW gives; a
#   control shows that the same text written as UTF-8 bytes reads back wrong;
# - buffon.exe, the window program, started with no console and no output
#   (box_probe, as from a shortcut): the text in a box, the status kept.
# Needs a display for the box (Wine's windows are X windows).
# Usage: console_twin.sh WINE_RUN PREFIX CLI_EXE GUI_EXE CONSOLE_PROBE BOX_PROBE VERSION
set -uo pipefail
[ $# -eq 7 ] || { echo "usage: $0 WINE_RUN PREFIX CLI_EXE GUI_EXE CONSOLE_PROBE BOX_PROBE VERSION" >&2; exit 2; }
wine_run=$1 prefix=$2 cli=$3 gui=$4 console_probe=$5 box_probe=$6 version=$7
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no DISPLAY: the box of buffon.exe needs an X screen for Wine"; exit 1; }
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL $*"
  failed=1
}
# Runs a Windows program under Wine in a locale: LOCALE OUT ERR PROGRAM
# [ARGUMENTS...]; returns its status. Wine reads the arguments in the
# locale's character set, and the user's locale from LC_ALL (French formats
# without a French locale on this side: bash's warning that it has none is
# not the program's output and is dropped), and Windows' CR is dropped too.
run() {
  local locale=$1 out=$2 err=$3
  shift 3
  env LC_ALL="$locale" "$wine_run" "$prefix" "$@" >"$out" 2>"$err"
  local status=$?
  sed -i '/warning: setlocale/d; s/\r$//' "$out" "$err"
  return $status
}

bad_seed="buffon: --seed 'π' is not a whole number from 0 to 4294967295."
# In French a thousand is grouped with a no-break space, U+00A0.
nbsp=$'\u00a0'
french_count="1${nbsp}000${nbsp}000 needles"

# Through a pipe: NAME STATUS STREAM(out|err) TEXT [LOCALE] -- ARGUMENTS
piped() {
  local name=$1 want_status=$2 stream=$3 want=$4 locale=$5
  shift 6
  run "$locale" "$work/out" "$work/err" "$cli" "$@"
  local status=$?
  local other=err
  [ "$stream" = err ] && other=out
  [ $status -eq "$want_status" ] || fail "pipe, $name: status $status, not $want_status"
  grep -qF -- "$want" "$work/$stream" || fail "pipe, $name: no '$want' in its std$stream: $(head -c 300 "$work/$stream")"
  [ "$stream" = out ] && [ "$want_status" -eq 0 ] && [ -s "$work/$other" ] &&
    fail "pipe, $name: wrote to stderr: $(head -c 300 "$work/err")"
  [ "$stream" = err ] && [ -s "$work/out" ] && fail "pipe, $name: wrote to stdout"
}
piped "--version" 0 out "buffon $version" C.UTF-8 -- --version
piped "/?" 0 out "Usage: buffon [options]" C.UTF-8 -- '/?'
piped "--seed π" 2 err "$bad_seed" C.UTF-8 -- --seed π
# After an option that takes a value, /? is that value, not a call for help.
piped "--seed /?" 2 err "buffon: --seed '/?' is not a whole number" C.UTF-8 -- --seed '/?'
piped "--print in French" 0 out "$french_count" fr_FR.UTF-8 -- --print --seed 1 --count 1000000
cp "$work/out" "$work/cli-print"
run fr_FR.UTF-8 "$work/gui-print" "$work/gui-err" "$gui" --print --seed 1 --count 1000000
# The same but for the time the drop took.
cmp -s <(grep -v '^Run time' "$work/cli-print") <(grep -v '^Run time' "$work/gui-print") || fail "pipe: buffon-cli.exe --print differs from buffon.exe --print"

# In a console: NAME STATUS TEXT LOCALE -- ARGUMENTS
in_console() {
  local name=$1 want_status=$2 want=$3 locale=$4
  shift 5
  run "$locale" "$work/console" "$work/console-err" "$console_probe" "$@"
  [ "$(head -n 1 "$work/console")" = "status $want_status" ] ||
    fail "console, $name: $(head -n 1 "$work/console"), not status $want_status $(head -c 300 "$work/console-err")"
  grep -qF -- "$want" "$work/console" || fail "console, $name: the console shows no '$want': $(head -c 300 "$work/console")"
}
in_console "--version" 0 "buffon $version" C.UTF-8 -- "$cli" --version
in_console "/?" 0 "Usage: buffon [options]" C.UTF-8 -- "$cli" '/?'
in_console "--seed π" 2 "$bad_seed" C.UTF-8 -- "$cli" --seed π
in_console "--print in French" 0 "$french_count" fr_FR.UTF-8 -- "$cli" --print --seed 1 --count 1000000
# The control: UTF-8 bytes written to the console as they are do not read back as π.
run C.UTF-8 "$work/console" "$work/console-err" "$console_probe" --bytes π
grep -q '^status 0$' "$work/console" || fail "console control: the probe failed: $(head -c 300 "$work/console")"
grep -qF π "$work/console" && fail "console control: UTF-8 bytes read back as π: the console check cannot tell"

# In a box: NAME STATUS TEXT -- ARGUMENTS
in_box() {
  local name=$1 want_status=$2 want=$3
  shift 4
  run C.UTF-8 "$work/box" "$work/box-err" "$box_probe" "$gui" "$@"
  grep -qx 'title buffon' "$work/box" || fail "box, $name: no box titled buffon: $(head -c 300 "$work/box" "$work/box-err")"
  grep -qF -- "$want" "$work/box" || fail "box, $name: the box says no '$want': $(head -c 300 "$work/box")"
  [ "$(tail -n 1 "$work/box")" = "status $want_status" ] ||
    fail "box, $name: $(tail -n 1 "$work/box"), not status $want_status"
}
in_box "--seed π" 2 "$bad_seed" -- --seed π
in_box "--version" 0 "buffon $version" -- --version
in_box "/?" 0 "Usage: buffon [options]" -- '/?'
in_box "--print" 0 "needles, line spacing 20, needle length 20" -- --print --seed 1 --count 1000

[ $failed -eq 0 ] && echo "buffon-cli.exe answers through a pipe in UTF-8 and in a console in UTF-16 with its" \
  "status; /? is --help; buffon.exe with no console answers in a box, its status kept"
exit $failed
