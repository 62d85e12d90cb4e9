#!/usr/bin/env bash
# Runs the screen fit test under Wine on a desktop set to 144 pixels per inch
# in Wine's own settings (LogPixels), as a Windows user sets the display's
# scale to 150%: Qt then scales the window by 1.5 and the screen holds fewer
# zoom steps. The setting lives in a Wine prefix of its own, so that the
# other tests keep 96.
# screen_fit_dpi.sh WINE_RUN PREFIX TEST_EXE
set -uo pipefail
wine_run=$1 prefix=$2 program=$3
wineserver=/usr/lib/wine/wineserver64
fail() {
  echo "screen_fit_dpi: FAILED: $*" >&2
  exit 1
}
"$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null ||
  fail "could not set Wine's pixel density"
# Wine reads the density when its server starts.
WINEPREFIX=$prefix timeout 60 "$wineserver" -k 2>/dev/null
WINEPREFIX=$prefix timeout 60 "$wineserver" -w 2>/dev/null
BUFFON_EXPECTED_DPI=144 QT_QPA_PLATFORM=windows "$wine_run" "$prefix" "$program" || fail "the test failed at 144 pixels per inch"
