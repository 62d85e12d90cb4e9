#!/usr/bin/env bash
# Runs a program that crashes (the command line given) and passes if it ends
# with a failure within 60 seconds without Wine's crash debugger, whose
# report (a register dump and a backtrace) would mean it was started.
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
start=$SECONDS
timeout 60 "$@" >"$out" 2>&1
code=$?
cat "$out"
if [ "$code" -eq 0 ]; then
  echo "the crashing program reported success"
  exit 1
elif [ "$code" -eq 124 ]; then
  echo "the crashing program was still running after 60 s (waiting in a debugger?)"
  exit 1
elif grep -q '^Backtrace:' "$out"; then
  echo "a crash debugger was started"
  exit 1
fi
echo "the crash ended the program with status $code after $((SECONDS - start)) s, no debugger started"
