#!/usr/bin/env bash
# Makes the Windows release of the build in $2 with cpack ($1) and checks
# it: the zip holds exactly its folder's six files; its buffon.exe is the
# build's exe ($3) stripped ($4), no other, and buffon-cli.exe beside it the
# console twin built with it, stripped; the license is the clone's and
# the font's license Debian's, the texts with Windows' line ends; the readme
# names the source archive and the Debian Qt source of the folder $6; the
# notices name every part of Qt in the exe and that source's version; the
# source archive beside the zip holds the clone's LICENSE under
# buffon-VERSION/ ($5 is the version).
# Usage: check_release.sh CPACK BUILD EXE STRIP VERSION QT_SOURCE
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: $0 CPACK BUILD EXE STRIP VERSION QT_SOURCE" >&2; exit 2; }
cpack=$1 build=$2 exe=$3 strip=$4 version=$5 qt_source=$6
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "release: $*"
  exit 1
}
for tool in "$cpack" "$strip" unzip tar git; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
qt_version=$(sed -n '1s/^qt6-base (\([^)]*\)) .*/\1/p' "$qt_source/debian/changelog" 2>/dev/null) || true
[ -n "$qt_version" ] || fail "no Debian qt6-base source in $qt_source"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One time stamp for both strips: strip writes the time into the PE header.
export SOURCE_DATE_EPOCH=1700000000
timeout 300 "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
name=buffon-$version-windows-x86_64
zip=$work/out/$name.zip
archive=$work/out/buffon-$version-source.tar.gz
[ -f "$zip" ] || fail "cpack made no $name.zip: $(ls "$work/out")"

files=(buffon.exe buffon-cli.exe LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt LIBERATION-FONTS-LICENSE.txt)
want=$(printf "$name/%s\n" "${files[@]}" | sort)
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$got" = "$want" ] || fail "the zip holds, instead of the six files: $(echo $got)"
unzip -q "$zip" -d "$work/unzipped"
folder=$work/unzipped/$name

"$strip" -o "$work/stripped.exe" "$exe"
cmp -s "$work/stripped.exe" "$folder/buffon.exe" || fail "its buffon.exe is not the build's, stripped"
"$strip" -o "$work/stripped-cli.exe" "$(dirname "$exe")/buffon-cli.exe"
cmp -s "$work/stripped-cli.exe" "$folder/buffon-cli.exe" || fail "its buffon-cli.exe is not the build's, stripped"
cmp -s "$source_dir/LICENSE" "$folder/LICENSE.txt" || fail "LICENSE.txt is not the clone's LICENSE"
tr -d '\r' <"$folder/LIBERATION-FONTS-LICENSE.txt" | cmp -s - /usr/share/doc/fonts-liberation2/copyright ||
  fail "LIBERATION-FONTS-LICENSE.txt is not fonts-liberation2's copyright"
for text in README.txt LIBERATION-FONTS-LICENSE.txt; do
  ! grep -qv $'\r$' "$folder/$text" || fail "$text has lines without Windows' line end"
done
for claim in "buffon-$version-source.tar.gz, released beside this zip" "qt6-base=$qt_version"; do
  grep -qF "$claim" "$folder/README.txt" || fail "README.txt does not say $claim"
done
for part in Qt FreeType HarfBuzz PCRE2 LibPNG zlib Liberation "version $qt_version"; do
  grep -qiF "$part" "$folder/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt names no $part"
done

[ -f "$archive" ] || fail "no source archive beside the zip"
tar -xzf "$archive" -C "$work" "buffon-$version/LICENSE" 2>/dev/null || fail "the source archive lacks buffon-$version/LICENSE"
cmp -s "$source_dir/LICENSE" "$work/buffon-$version/LICENSE" || fail "the source archive's LICENSE is not the clone's"
echo "release: $name.zip holds the build's exes stripped, the license, readme, notices and font license;" \
  "the source archive beside it holds the source"
