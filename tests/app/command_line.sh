#!/usr/bin/env bash
# The program's command line, run with no display: --help and --version
# print and exit 0; every bad value and every option given twice prints one
# line that says what is wrong and what is allowed, and exits 2 before any
# window; --print runs the first drop and prints it, the same for the same
# seed on every run and machine; output that cannot be written is said.
# Usage: command_line.sh [EMULATOR...] PROGRAM (an emulator such as Wine's
# launcher for the Windows build).
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 [EMULATOR...] PROGRAM" >&2; exit 2; }
program=("$@")
failed=0
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Runs the program with no display; its output without Windows' CR.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${program[@]}" "$@" >"$out" 2>"$err"
  local status=$?
  sed -i 's/\r$//' "$out" "$err"
  return $status
}
fail() {
  echo "FAIL $*"
  failed=1
}

# --help and --version.
run --help
status=$?
if [ $status -ne 0 ] || [ -s "$err" ] || ! grep -q '^Usage: buffon \[options\]' "$out"; then
  fail "--help: status $status"; cat "$out" "$err" | head -n 5
fi
for option in --help --version --seed --count --spacing --length --fast --print --scale; do
  grep -q -- "$option" "$out" || fail "--help does not list $option"
done
grep -q -- '-platform\|--style' "$out" && fail "--help lists Qt's own options"
run --version
status=$?
if [ $status -ne 0 ] || ! grep -qx 'buffon [0-9]*\.[0-9]*\.[0-9]*' "$out"; then
  fail "--version: status $status, $(cat "$out" "$err")"
fi
[ $failed -eq 0 ] && echo "ok   --help and --version"

# Bad values: status 2, nothing on standard output, one line on standard
# error that names what was wrong. The arguments are split as the shell
# splits them, quotes and all.
while IFS='|' read -r arguments expected; do
  [ -n "$arguments" ] || continue
  eval "args=($arguments)"
  run "${args[@]}"
  status=$?
  if [ $status -ne 2 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF -- "$expected" "$err"; then
    fail "$arguments: status $status, stdout $(wc -c <"$out") bytes, stderr: $(cat "$err")"
  else
    echo "ok   $arguments: $(cat "$err")"
  fi
done <<'CASES'
--seed -1|buffon: --seed '-1' is not a whole number from 0 to 4294967295.
--seed 4294967296|buffon: --seed '4294967296' is not a whole number from 0 to 4294967295.
--seed 12x|buffon: --seed '12x' is not a whole number from 0 to 4294967295.
--seed|buffon: Missing value after '--seed'.
--count 5|buffon: --count '5' is not one of 1000, 10000, 100000, 1000000, 10000000 and 100000000.
--count 2000|buffon: --count '2000' is not one of
--count 1e6|buffon: --count '1e6' is not one of
--spacing 4|buffon: --spacing '4' is not a whole number from 5 to 50.
--spacing 51|buffon: --spacing '51' is not a whole number from 5 to 50.
--length 0|buffon: --length '0' is not a whole number from 5 to 50.
--length 45|buffon: a needle length of 45 is more than twice the spacing of 20
--spacing 5|buffon: a needle length of 20 is more than twice the spacing of 5
--spacing 10 --length 21|buffon: a needle length of 21 is more than twice the spacing of 10
--scale 0.4|buffon: --scale '0.4' is not a number from 0.5 to 4.
--scale 5|buffon: --scale '5' is not a number from 0.5 to 4.
--scale nan|buffon: --scale 'nan' is not a number from 0.5 to 4.
--bogus|buffon: Unknown option 'bogus'.
notes.txt|buffon: 'notes.txt' is not an option
--print --count 7|buffon: --count '7' is not one of
--scale ' 2'|buffon: --scale ' 2' is not a number from 0.5 to 4.
--scale '2 '|buffon: --scale '2 ' is not a number from 0.5 to 4.
--scale +2|buffon: --scale '+2' is not a number from 0.5 to 4.
--scale 2e0|buffon: --scale '2e0' is not a number from 0.5 to 4.
--scale 1,5|buffon: --scale '1,5' is not a number from 0.5 to 4.
--scale 1.2.|buffon: --scale '1.2.' is not a number from 0.5 to 4.
--scale .|buffon: --scale '.' is not a number from 0.5 to 4.
--scale ''|buffon: --scale '' is not a number from 0.5 to 4.
--seed 1 --seed 2|buffon: --seed given twice.
--seed=1 -seed 1|buffon: --seed given twice.
--count 1000 --print --count 1000|buffon: --count given twice.
--spacing 10 --spacing 10 --spacing 10|buffon: --spacing given 3 times.
--length 5 --length=6|buffon: --length given twice.
--fast --fast|buffon: --fast given twice.
--print --print|buffon: --print given twice.
--scale 1 --scale 2|buffon: --scale given twice.
-h --help|buffon: --help given twice.
--version -v|buffon: --version given twice.
--help --seed 1 --seed 1|buffon: --seed given twice.
CASES

# Values written in every form the options take, and Qt's own options
# given twice, which are Qt's to judge: the run is printed.
while IFS='|' read -r arguments; do
  [ -n "$arguments" ] || continue
  eval "args=($arguments)"
  run --print --count 1000 "${args[@]}"
  status=$?
  if [ $status -ne 0 ] || [ -s "$err" ] || ! grep -q '^1,000 needles' "$out"; then
    fail "$arguments: status $status, stderr: $(cat "$err")"
  else
    echo "ok   $arguments: taken"
  fi
done <<'CASES'
--scale 0.5
--scale 4
--scale 4.000
--scale 2.
--scale .5
--scale 1.25
--seed=7 --spacing=10 --length=20
-platform offscreen -platform offscreen
CASES

# --print: the first drop without a window. With a seed, every run prints the
# same, but for the run time; the numbers are those of the generator, the
# same on every machine.
run --print --seed 1 --count 1000
status=$?
first=$(grep -v '^Run time: ' "$out")
run --print --seed 1 --count 1000
second=$(grep -v '^Run time: ' "$out")
expected_head="659 of 1000 lines crossed gridline
Probability adjusted for ratio of spacing to needle length = 
p = 659/1000*20/20 = 0.659
 Estimate of Pi= 2/p= 3.034901
95% interval 2.908 to 3.179 (standard error 0.069)
1,000 needles, line spacing 20, needle length 20, plotted drop, seed 1
seed 1: buffon --seed 1 --count 1000 repeats this

A	B	C	D	E	F	G"
if [ $status -ne 0 ] || [ -s "$err" ]; then
  fail "--print: status $status, $(cat "$err")"
elif [ "$first" != "$second" ]; then
  fail "--print --seed 1 printed two different runs"
elif [ "$(head -n 9 <<<"$first")" != "$expected_head" ]; then
  fail "--print --seed 1 --count 1000 printed:"; head -n 9 <<<"$first"
elif ! grep -q '^Run time: ' "$out"; then
  fail "--print printed no run time"
else
  # 1,000 needles are charted in 13 bins: 13 rows of seven numbers.
  rows=$(tail -n +10 <<<"$first" | grep -c $'^[0-9.]*\t[0-9]*\t[0-9]*\t[0-9.]*\t[0-9.]*\t[0-9.]*\t[0-9.]*$')
  lines=$(tail -n +10 <<<"$first" | wc -l)
  if [ "$rows" -ne 13 ] || [ "$lines" -ne 13 ]; then
    fail "--print's table: $rows rows of seven numbers in $lines lines"
  else
    echo "ok   --print --seed 1: the same twice, 659 crossings, 13 table rows"
  fi
fi

# Each other setting shows in what is printed and in the command that repeats it.
run --print --seed 4000000000 --count 10000 --spacing 10 --length 15
status=$?
if [ $status -ne 0 ] || ! grep -qx 'seed 4000000000: buffon --seed 4000000000 --count 10000 --spacing 10 --length 15 repeats this' "$out" ||
  ! grep -q '^p = [0-9]*/10000\*10/15 = ' "$out"; then
  fail "--print with every setting: status $status"; cat "$out" "$err" | head -n 8
else
  echo "ok   --print --count 10000 --spacing 10 --length 15"
fi
run --print --fast --seed 7 --count 100000000
status=$?
if [ $status -ne 0 ] || ! grep -qx '100,000,000 needles, fast drop (needle length equal to the spacing), seed 7' "$out" ||
  ! grep -qx 'seed 7: buffon --seed 7 --count 100000000 --fast repeats this' "$out"; then
  fail "--print --fast: status $status"; cat "$out" "$err" | head -n 8
else
  echo "ok   --print --fast --count 100000000"
fi
# Where the output cannot be written: a full disk and a closed standard
# output are each said in one line, with status 1 and nothing else; a reader
# that has gone (a pipe nobody reads any more) ends the program quietly, by
# the signal or, where that is ignored, with status 1. Linux's own devices
# and descriptors, so not under an emulator.
if [ $# -eq 1 ]; then
  # Runs the program into the pipe of a reader that has already ended.
  into_closed_pipe() {
    local pipe reader status
    exec {pipe}> >(exec true)
    reader=$!
    wait "$reader"
    "$@" >&"$pipe" 2>"$err"
    status=$?
    exec {pipe}>&-
    return $status
  }
  earlier=$failed
  failed=0
  for arguments in "--print --seed 1 --count 1000" "--print --seed 1 --count 100000" --help --version; do
    read -ra args <<<"$arguments"
    "${program[@]}" "${args[@]}" >/dev/full 2>"$err"
    status=$?
    [ $status -eq 1 ] && [ "$(cat "$err")" = "buffon: cannot write the output: No space left on device" ] ||
      fail "$arguments >/dev/full: status $status, stderr: $(cat "$err")"
    "${program[@]}" "${args[@]}" >&- 2>"$err"
    status=$?
    [ $status -eq 1 ] && [ "$(cat "$err")" = "buffon: cannot write the output: Bad file descriptor" ] ||
      fail "$arguments >&-: status $status, stderr: $(cat "$err")"
    into_closed_pipe "${program[@]}" "${args[@]}"
    status=$?
    [ $status -ne 0 ] && [ ! -s "$err" ] || fail "$arguments into a closed pipe: status $status, stderr: $(cat "$err")"
    (
      trap '' PIPE
      into_closed_pipe "${program[@]}" "${args[@]}"
    )
    status=$?
    [ $status -eq 1 ] && [ ! -s "$err" ] ||
      fail "$arguments into a closed pipe, SIGPIPE ignored: status $status, stderr: $(cat "$err")"
  done
  [ $failed -eq 0 ] && echo "ok   --print, --help and --version: a full disk and a closed output said, a closed pipe quiet"
  failed=$((failed | earlier))
fi

# Qt's own options are let through for Qt.
run -platform offscreen --print --seed 1 --count 1000
status=$?
[ $status -eq 0 ] && [ "$(grep -v '^Run time: ' "$out")" = "$first" ] || fail "-platform offscreen --print: status $status, $(cat "$err")"

exit $failed
