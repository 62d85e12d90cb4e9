#!/usr/bin/env bash
# Serves the folder $1 (the unpacked web zip) from a plain static server on
# a free local port, no special headers, and runs page_test.mjs against it
# with puppeteer-core from the folder $2 (its node_modules); results into $3;
# $4 is the first page's first needles with seed 1 (first_needles_probe's).
set -euo pipefail
site=$1 modules=$2 out=$3 needles=$4
[ -s "$needles" ] || { echo "no first needles in $needles: run first_needles_probe" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
[ -x /usr/bin/chromium ] || { echo "no browser at /usr/bin/chromium: install Debian's chromium" >&2; exit 1; }
[ -d "$modules/node_modules/puppeteer-core" ] || { echo "puppeteer-core is missing in $modules" >&2; exit 1; }
mkdir -p "$out"
log=$(mktemp)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the static server did not start:" >&2; cat "$log" >&2; exit 1; }
cp "$here/page_test.mjs" "$modules/page_test.mjs"
timeout 1200 node "$modules/page_test.mjs" "http://127.0.0.1:$port/" "$out" "$needles"
