#!/usr/bin/env bash
# Makes the Windows release of the build in $2 with cpack ($1) twice and
# checks its MSI: the two are byte for byte the same; it installs the zip's
# files, no other, per user unless ALLUSERS=1 says per machine, with no
# administrator's rights asked for; then, in a Wine prefix of its own on an X
# screen of its own, for the default and for ALLUSERS=1: msiexec /i quietly
# installs the zip's files, one Start-menu shortcut whose target is the
# installed buffon.exe, and an uninstall entry with the name, version ($3),
# publisher and icon; the shortcut starts the program (its window is seen);
# msiexec /x leaves no file, shortcut or registry key of it behind.
# Usage: check_msi.sh CPACK BUILD VERSION
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 CPACK BUILD VERSION" >&2; exit 2; }
cpack=$1 build=$2 version=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=$source_dir/scripts/wine-run.sh
wineserver=/usr/lib/wine/wineserver64
fail() {
  echo "msi: $*"
  exit 1
}
for tool in "$cpack" msiinfo unzip xdotool Xvfb strings; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
work=$(mktemp -d)
export WINEPREFIX=$work/wine
. "$source_dir/scripts/lib/xvfb.sh"
cleanup() {
  timeout 60 "$wineserver" -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
name=buffon-$version-windows-x86_64
# One time stamp for both strips: strip writes the time into the PE header.
export SOURCE_DATE_EPOCH=1700000000

for run in 1 2; do
  timeout 300 "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out$run" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
  [ -f "$work/out$run/$name.msi" ] || { cat "$work/cpack.log"; fail "cpack made no $name.msi"; }
done
msi=$work/out1/$name.msi
cmp "$msi" "$work/out2/$name.msi" || fail "two MSIs of the same build differ"
unzip -q "$work/out1/$name.zip" -d "$work/zip"
# The zip's files, with their folders (the source archive is in source/),
# and their names alone, as the MSI's file table has them.
zip_files=$(cd "$work/zip/$name" && find . -type f | sed 's,^\./,,' | sort)
zip_names=$(cd "$work/zip/$name" && find . -type f -printf '%f\n' | sort)

# What the package says of itself.
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
[ "$(table File | cut -f3 | sort)" = "$zip_names" ] ||
  fail "the MSI's files are not the zip's: $(table File | cut -f3 | tr '\n' ' ')"
for property in ALLUSERS=2 MSIINSTALLPERUSER=1 ARPPRODUCTICON=buffon.ico ProductVersion=$version; do
  table Property | grep -qx "${property%%=*}	${property#*=}" || fail "the MSI lacks the property $property"
done
# The summary's word count: compressed (2) and no elevation asked for (8).
msiinfo suminfo "$msi" | grep -qx 'Source: 10 (a)' || fail "the MSI's word count: $(msiinfo suminfo "$msi" | grep Source)"
product=$(table Property | sed -n 's/^ProductCode\t//p')
[ -n "$product" ] || fail "no ProductCode"

start_xvfb 1280x1024
export DISPLAY=$display
"$wine_run" "$WINEPREFIX" cmd /c exit 0 || fail "no Wine prefix"
drive=$WINEPREFIX/drive_c
# Wine writes its registry files when its server ends; ended at once, not
# after the minute it otherwise waits for more programs.
flush() {
  timeout 60 "$wineserver" -k 2>/dev/null || true
  timeout 60 "$wineserver" -w || true
}
# Everything on the Windows drive but the temporary folders and Wine's own
# caches, which installers and Wine write to as they run.
files_of_prefix() { (cd "$drive" && find . | grep -viE '/(temp|inetcache)(/|$)' | sort); }
# Every mention of the product in the registry files.
registry_mentions() { grep -il -e "$product" -e buffon "$WINEPREFIX"/*.reg || true; }
msi_windows=$("$wine_run" "$WINEPREFIX" winepath -w "$msi" | tr -d '\r')
# Windows Installer's own folder, which every Windows has and Wine makes on
# the first install.
mkdir -p "$drive/windows/Installer"
flush
before=$(files_of_prefix)
[ -z "$(registry_mentions)" ] || fail "the fresh prefix already mentions buffon"

for scope in default ALLUSERS=1; do
  options=()
  [ $scope = default ] || options=("$scope")
  "$wine_run" "$WINEPREFIX" msiexec /i "$msi_windows" /qn "${options[@]}" || fail "$scope: msiexec /i failed"
  flush
  # What the uninstall must take away, seen here so that its absence later means something.
  [ -n "$(comm -13 <(echo "$before") <(files_of_prefix))" ] || fail "$scope: the install added no file"
  [ -n "$(registry_mentions)" ] || fail "$scope: the install wrote nothing of buffon into the registry"
  folder="$drive/Program Files/buffon"
  installed=$(cd "$folder" && find . -type f | sed 's,^\./,,' | sort)
  [ "$installed" = "$zip_files" ] || fail "$scope: installed $(echo $installed)"
  for file in $zip_files; do
    cmp -s "$folder/$file" "$work/zip/$name/$file" || fail "$scope: the installed $file is not the zip's"
  done
  mapfile -t links < <(find "$drive" -iname 'buffon.lnk')
  [ ${#links[@]} -eq 1 ] || fail "$scope: ${#links[@]} shortcuts: ${links[*]}"
  case ${links[0]} in */"Start Menu/Programs/buffon.lnk") ;; *) fail "$scope: the shortcut is not in the Start menu: ${links[0]}" ;; esac
  strings -a "${links[0]}" | grep -qxF 'C:\Program Files\buffon\buffon.exe' ||
    fail "$scope: the shortcut does not point at the installed exe: $(strings -a "${links[0]}" | tr '\n' ' ')"
  entry=$("$wine_run" "$WINEPREFIX" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" |
    tr -d '\r') || fail "$scope: no uninstall entry"
  for value in "DisplayName    REG_SZ    buffon" "DisplayVersion    REG_SZ    $version" \
    "Publisher    REG_SZ    Seed fdbaaac8 maintainers" "UninstallString    REG_EXPAND_SZ    MsiExec.exe /X$product"; do
    grep -qF -- "$value" <<<"$entry" || fail "$scope: the uninstall entry lacks $value: $entry"
  done
  icon=$(grep -oiE '"ProductIcon"="[^"]+"' "$WINEPREFIX/system.reg" | sed 's/.*="//; s/"$//; s/\\\\/\\/g') ||
    fail "$scope: no product icon registered"
  cmp -s "$("$wine_run" "$WINEPREFIX" winepath -u "$icon" | tr -d '\r')" "$source_dir/packaging/icons/org.buffon.Buffon.ico" ||
    fail "$scope: the product icon $icon is not the program's"

  # The program started the way a user starts it: from its Start-menu entry.
  BUFFON_WINE_SECONDS=120 "$wine_run" "$WINEPREFIX" start /unix "${links[0]}" >/dev/null 2>&1 || true
  seen=
  for _ in $(seq 60); do
    xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 && { seen=yes; break; }
    sleep 1
  done
  [ -n "$seen" ] || fail "$scope: no window within a minute of starting the shortcut"
  echo "$scope: installed, the shortcut's program shows its window"
  flush

  "$wine_run" "$WINEPREFIX" msiexec /x "$msi_windows" /qn || fail "$scope: msiexec /x failed"
  flush
  left=$(comm -13 <(echo "$before") <(files_of_prefix))
  [ -z "$left" ] || fail "$scope: uninstalling left: $left"
  [ -z "$(registry_mentions)" ] || fail "$scope: uninstalling left registry keys: $(grep -i -e "$product" -e buffon "$WINEPREFIX"/*.reg | head)"
  echo "$scope: uninstalled, no file, shortcut or registry key left"
done
