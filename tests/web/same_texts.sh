#!/usr/bin/env bash
# The same runs on the desktop and in WebAssembly: the desktop program's
# --print ($1) against the core built for WebAssembly, under node ($2, the
# print probe's .js), for seeds and settings of every kind (plotted and fast,
# every count up to 10,000,000 plotted and 100,000,000 fast, needles shorter
# than, as long as and up to twice the spacing). Everything but the run time
# must be the same, character for character.
set -uo pipefail
desktop=$1 probe=$2
failed=0
while read -r seed count spacing length fast; do
  [ -n "$seed" ] || continue
  args=(--print --seed "$seed" --count "$count" --spacing "$spacing" --length "$length")
  [ "$fast" = fast ] && args+=(--fast)
  want=$(LC_ALL=C QT_QPA_PLATFORM=offscreen "$desktop" "${args[@]}" | grep -v '^Run time: ')
  got=$(node --no-experimental-fetch "$probe" "$seed" "$count" "$spacing" "$length" "$fast" | grep -v '^Run time: ')
  if [ -z "$want" ] || [ "$want" != "$got" ]; then
    echo "FAIL seed $seed, $count needles, spacing $spacing, length $length $fast:"
    diff <(echo "$want") <(echo "$got") | head -n 6
    failed=1
  else
    echo "ok   seed $seed, $count needles, spacing $spacing, length $length $fast: $(head -n 1 <<<"$got")"
  fi
done <<'RUNS'
1 1000 20 20 plotted
2 10000 20 20 plotted
3 100000 20 10 plotted
4 1000000 20 20 plotted
5 10000000 20 20 plotted
6 1000 10 20 plotted
7 1000000 25 50 plotted
8 1000000 13 26 plotted
9 100000 5 5 plotted
10 1000 50 5 plotted
11 100000 49 50 plotted
4294967295 1000000 17 33 plotted
12 100000000 20 20 fast
13 1000 20 20 fast
0 10000000 20 20 fast
RUNS
exit $failed
