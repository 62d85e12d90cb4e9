#!/usr/bin/env bash
# Makes the Windows release of the build in $2 with cpack ($1) and checks
# it: the zip holds exactly its folder's seven files; its buffon.exe is the
# build's exe ($3) stripped ($4), no other, and buffon-cli.exe beside it the
# console twin built with it, stripped; the license is the clone's and
# the font's license Debian's, every text with Windows' line ends; the readme
# names the source archive and the files of the Debian Qt source of the
# folder $6; the notices name every part of Qt in the exe and that source's
# version; the source archive in source/ holds the clone's files under
# buffon-VERSION/ ($5 is the version) with the list and the time a build
# without git reads; every member carries that time, and a second cpack run
# makes the same zip, byte for byte.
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
# The release's time is cpack's own (the build's, from the commit): the
# environment's must not change it.
export SOURCE_DATE_EPOCH=1700000000
for run in 1 2; do
  timeout 300 "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out$run" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
done
name=buffon-$version-windows-x86_64
zip=$work/out1/$name.zip
source_archive=buffon-$version-source.tar.gz
[ -f "$zip" ] || fail "cpack made no $name.zip: $(ls "$work/out1")"
cmp "$zip" "$work/out2/$name.zip" || fail "two cpack runs of one build made different zips"

files=(buffon.exe buffon-cli.exe LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt LIBERATION-FONTS-LICENSE.txt
  "source/$source_archive")
want=$(printf "$name/%s\n" "${files[@]}" | sort)
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$got" = "$want" ] || fail "the zip holds, instead of the seven files: $(echo $got)"
unzip -q "$zip" -d "$work/unzipped"
folder=$work/unzipped/$name
archive=$folder/source/$source_archive

tar -xzf "$archive" -C "$work" || fail "the source archive does not unpack"
unpacked=$work/buffon-$version
epoch=$(cat "$unpacked/SOURCE_DATE_EPOCH" 2>/dev/null) || fail "the source archive carries no SOURCE_DATE_EPOCH"
[[ $epoch =~ ^[0-9]+$ ]] || fail "the source archive's SOURCE_DATE_EPOCH is \"$epoch\""
[ "$epoch" != "$SOURCE_DATE_EPOCH" ] || fail "the release took its time from the environment, not from its source"
# Every member of the zip bears the release's time (zip times are local).
want_time=$(TZ=UTC date -d "@$epoch" +%Y%m%d.%H%M)
wrong=$(TZ=UTC unzip -Z -T "$zip" | awk -v t="$want_time" '$8 ~ /^buffon/ && substr($7, 1, 13) != t { print $8 }')
[ -z "$wrong" ] || fail "members not stamped with the release's time $want_time: $(echo $wrong)"

SOURCE_DATE_EPOCH=$epoch "$strip" -o "$work/stripped.exe" "$exe"
cmp -s "$work/stripped.exe" "$folder/buffon.exe" || fail "its buffon.exe is not the build's, stripped"
SOURCE_DATE_EPOCH=$epoch "$strip" -o "$work/stripped-cli.exe" "$(dirname "$exe")/buffon-cli.exe"
cmp -s "$work/stripped-cli.exe" "$folder/buffon-cli.exe" || fail "its buffon-cli.exe is not the build's, stripped"
tr -d '\r' <"$folder/LICENSE.txt" | cmp -s - "$source_dir/LICENSE" || fail "LICENSE.txt is not the clone's LICENSE"
tr -d '\r' <"$folder/LIBERATION-FONTS-LICENSE.txt" | cmp -s - /usr/share/doc/fonts-liberation2/copyright ||
  fail "LIBERATION-FONTS-LICENSE.txt is not fonts-liberation2's copyright"
for text in LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt LIBERATION-FONTS-LICENSE.txt; do
  ! grep -qv $'\r$' "$folder/$text" || fail "$text has lines without Windows' line end"
done
upstream=${qt_version%-*}
for claim in "source/$source_archive" "qt6-base_$qt_version.dsc" "qt6-base_$upstream.orig.tar.xz" \
  "qt6-base_$qt_version.debian.tar.xz" "version $qt_version" SHA256SUMS "section 4"; do
  grep -qF "$claim" "$folder/README.txt" || fail "README.txt does not say $claim"
done
for part in Qt FreeType HarfBuzz PCRE2 LibPNG zlib Liberation "version $qt_version"; do
  grep -qiF "$part" "$folder/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt names no $part"
done

# The archive holds the clone's tracked files, as they are, and its list
# names exactly them.
git -C "$source_dir" ls-files | sort >"$work/tracked"
sort "$unpacked/SOURCE_FILES" | cmp -s - "$work/tracked" ||
  fail "the source archive's SOURCE_FILES is not the clone's tracked files: $(sort "$unpacked/SOURCE_FILES" | diff - "$work/tracked" | head -5)"
(cd "$unpacked" && find . -type f ! -name SOURCE_FILES ! -name SOURCE_DATE_EPOCH | sed 's,^\./,,' | sort) |
  cmp -s - "$work/tracked" || fail "the source archive holds files its SOURCE_FILES does not list"
while IFS= read -r file; do
  cmp -s "$source_dir/$file" "$unpacked/$file" || fail "the source archive's $file is not the clone's"
done <"$work/tracked"
echo "release: $name.zip holds the build's exes stripped, the license, readme, notices, font license" \
  "and the source archive; its members bear the release's time; two runs give the same zip"
