#!/usr/bin/env bash
# Checks what the linker and the resource compiler put into buffon.exe or
# buffon-cli.exe: it
# imports only DLLs that come with Windows 10 itself (Qt 6's oldest), so no
# C++ runtime, libgcc, winpthreads or Qt DLL is needed beside it; it carries
# its icon, its version with its copyright, and its application manifest
# (Windows 10 and 11 supported, run as the user who starts it, per-monitor DPI
# awareness v2, long paths, UTF-8 as its code page); its PE header asks for
# Windows 6.2 or later, not the linker's default 4.0, names its subsystem
# (SUBSYSTEM: "Windows GUI" for the window program, "Windows CUI" for the
# console one) and marks it terminal-server aware.
# Usage: check_exe.sh OBJDUMP WINDRES EXE VERSION SUBSYSTEM (MinGW-w64's binutils)
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 OBJDUMP WINDRES EXE VERSION SUBSYSTEM" >&2; exit 2; }
objdump=$1 windres=$2 exe=$3 version=$4 subsystem=$5
fail() {
  echo "$(basename "$exe"): $*"
  exit 1
}
for tool in "$objdump" "$windres"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (binutils-mingw-w64-x86-64)"
done
[ -f "$exe" ] || fail "no such file"

windows_dlls=(advapi32.dll authz.dll comdlg32.dll d3d9.dll d3d11.dll dwmapi.dll dwrite.dll dxgi.dll
  gdi32.dll imm32.dll kernel32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll
  shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll
  wtsapi32.dll)
header=$("$objdump" -p "$exe")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header" | tr '[:upper:]' '[:lower:]' | sort -u)
[ -n "$imports" ] || fail "no import table read"
for dll in $imports; do
  case " ${windows_dlls[*]} " in *" $dll "*) continue ;; esac
  case $dll in api-ms-win-core-*.dll) continue ;; esac # Windows' API sets
  fail "needs $dll, which Windows does not ship"
done
echo "imports only Windows' own DLLs:" $imports

resources=$("$windres" -i "$exe" -O rc 2>/dev/null) || fail "no resources read"
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "no icon resource"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || fail "no version resource of $version"
grep -q 'VALUE "LegalCopyright", "Copyright' <<<"$resources" || fail "its version has no LegalCopyright"
# The manifest is resource 1 of type 24 (RT_MANIFEST), in the rc form's
# strings, where a quote is written twice.
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources")
for claim in '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2<' '<longPathAware' '>true/pm<' \
  '<requestedExecutionLevel level=""asInvoker""' '/WindowsSettings"">UTF-8</activeCodePage>'; do
  grep -qF -- "$claim" <<<"$manifest" || fail "no manifest saying $claim"
done
for field in MajorOSystemVersion MajorSubsystemVersion; do
  major=$(sed -n "s/^$field[[:space:]]*//p" <<<"$header")
  [ "${major:-0}" -ge 6 ] || fail "its PE header says $field ${major:-nothing}, not 6"
done
grep -q "^Subsystem[[:space:]].*($subsystem)\$" <<<"$header" ||
  fail "its PE header names the subsystem $(sed -n 's/^Subsystem[[:space:]]*//p' <<<"$header"), not $subsystem"
# objdump names each flag of DllCharacteristics on a line of its own below it.
sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$header" | grep -qw TERMINAL_SERVICE_AWARE ||
  fail "its PE header does not mark it terminal-server aware"
echo "has its icon, version $version with its copyright, its manifest, PE header version 6.2, the $subsystem subsystem, terminal-server aware"
