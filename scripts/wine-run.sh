#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The emulator of the Windows build's tests, and how scripts/windows.sh starts
# buffon.exe.
#
# PREFIX is Wine's folder for the Windows side (the build folder's wine/). It
# is made on first use: Debian's Wine fonts copied in (without wine32 a new
# prefix has none) and Wine's crash debugger switched off, so that a program
# that crashes fails at once instead of waiting in winedbg.
# Wine hands no QT_* variable on to a Windows program but turns WINEQT_X into
# QT_X: every QT_* variable is passed on that way. Each run is limited to
# BUFFON_WINE_SECONDS (600 by default).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...]" >&2; exit 2; }
export WINEPREFIX=$1
shift
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64 # Debian puts Wine's launcher off PATH
wineserver=/usr/lib/wine/wineserver64

make_prefix() {
  # No Mono or Gecko installer offered while the prefix is made.
  WINEDLLOVERRIDES="mscoree=d;mshtml=d" timeout 300 "$wine" wineboot --init >/dev/null 2>&1
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  timeout 60 "$wine" reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d '' /f >/dev/null
  timeout 60 "$wineserver" -w
  touch "$WINEPREFIX/.buffon-ready"
}

if [ ! -f "$WINEPREFIX/.buffon-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 8
    [ -f "$WINEPREFIX/.buffon-ready" ] || make_prefix
  ) 8>"$WINEPREFIX.lock"
fi

# Wine's server outlives the programs; one started here must not hold the
# caller's output open (ctest would wait for it), so it gets none of it. If a
# server for the prefix already runs, this one ends at once.
"$wineserver" -p60 </dev/null >/dev/null 2>&1 || true

# Without a console, Qt would log to the debugger only.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
# The offscreen platform of Qt for Windows reads its fonts from this folder.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/liberation2}
for name in $(compgen -e); do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done
exec timeout "${BUFFON_WINE_SECONDS:-600}" "$wine" "$@"
