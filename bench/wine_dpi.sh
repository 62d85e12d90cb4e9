#!/usr/bin/env bash
# The first drop under Wine at 96 and at 144 pixels per inch, and natively on
# Linux, in interleaved rounds on one X screen: the time from the window's show
# to its finished first drop, as the start-up probe prints it; the medians and
# their ratios. Wine's pixel density is its own setting (LogPixels), so the
# 144 one runs in a copy of the Wine prefix that says 144.
# Needs the Windows build: run scripts/windows.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/steps.sh
. scripts/lib/xvfb.sh
rounds=${BUFFON_WINE_DPI_ROUNDS:-5}
probe_exe=build-windows/bench/startup_probe.exe
[ -x "$probe_exe" ] || [ -f "$probe_exe" ] ||
  { echo "$probe_exe is missing: run scripts/windows.sh first" >&2; exit 1; }
[ -f build-windows/wine/.buffon-ready ] ||
  { echo "build-windows/wine is not a finished Wine prefix: run scripts/windows.sh first" >&2; exit 1; }
scripts/build.sh
wineserver=/usr/lib/wine/wineserver64
wine=/usr/lib/wine/wine64

log=$(mktemp)
high=build-windows/wine-144dpi
cleanup() {
  for prefix in build-windows/wine "$high"; do WINEPREFIX=$PWD/$prefix timeout 60 "$wineserver" -k 2>/dev/null || true; done
  stop_xvfb
  rm -f "$log"
}
trap cleanup EXIT
start_xvfb
export DISPLAY=$display

# The copy of the prefix at 144 pixels per inch, made anew each run.
WINEPREFIX=$PWD/build-windows/wine timeout 60 "$wineserver" -k 2>/dev/null || true
rm -rf "$high"
cp -a build-windows/wine "$high"
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  quiet_step "setting LogPixels 144 in $key" env WINEPREFIX="$PWD/$high" WINEDEBUG=-all \
    timeout 60 "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f
done
WINEPREFIX=$PWD/$high timeout 60 "$wineserver" -w

# One probe run: prints its line, or fails with the probe's own output.
run() {
  local name=$1
  shift
  if ! timeout 300 "$@" >"$log" 2>&1 || ! grep -q '^first drop: ' "$log"; then
    echo "$name: the probe did not report its first drop:" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "$name $(grep '^first drop: ' "$log" | tr -d '\r')"
}

samples=$(for round in $(seq "$rounds"); do
  run linux build/bench/startup_probe
  run wine96 scripts/wine-run.sh "$PWD/build-windows/wine" "$probe_exe"
  run wine144 scripts/wine-run.sh "$PWD/$high" "$probe_exe"
  echo "round $round of $rounds done" >&2
done)
echo "$samples"
# The median of one kind's seconds.
median() {
  awk -v kind="$1" '$1 == kind {print $4}' <<<"$samples" | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
linux=$(median linux)
w96=$(median wine96)
w144=$(median wine144)
awk -v l="$linux" -v a="$w96" -v b="$w144" -v n="$rounds" 'BEGIN {
  printf "first drop, medians of %d: Linux %.3f s, Wine at 96 ppi %.3f s, Wine at 144 ppi %.3f s\n", n, l, a, b
  printf "ratios: Wine 144 / Wine 96 = %.2f; Wine 96 / Linux = %.2f\n", b / a, a / l
}'
