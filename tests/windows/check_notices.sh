#!/usr/bin/env bash
# Checks THIRD-PARTY-NOTICES.txt ($1) against what buffon.exe ($3) holds:
# the archives and objects its link map ($2) names outside buffon's own
# libraries are exactly those the notices say each part is linked from; each
# part of the table below is in the notices if and only if the stripped exe
# (strip is $4) carries its mark, so a part that is linked but unnamed, or
# named but not linked, fails; and Qt's part quotes Debian's paragraphs for
# the bundled libraries linked, not just its first holder.
# Usage: check_notices.sh NOTICES LINK_MAP EXE STRIP
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 NOTICES LINK_MAP EXE STRIP" >&2; exit 2; }
notices=$1 map=$2 exe=$3 strip=$4
fail() {
  echo "notices: $*"
  exit 1
}
[ -s "$notices" ] || fail "no $notices"
[ -s "$map" ] || fail "no link map $map"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tr -d '\r' <"$notices" >"$work/notices"

# The link map's "Archive member included" list, up to its memory map, and
# the object files it loaded by name.
sed -n '1,/^Memory Configuration/p' "$map" | grep -oE '^[^ (]+\.a\(' | sed 's/($//' |
  grep -v '^src/' | xargs -n1 basename | sort -u >"$work/linked"
grep -oE '^LOAD /\S+\.o$' "$map" | sed 's/^LOAD //' | xargs -n1 basename | sort -u >>"$work/linked"
sort -u -o "$work/linked" "$work/linked"
{ grep '^Linked from: ' "$work/notices" || true; } | sed 's/^Linked from: //' | tr ',' '\n' | tr -d ' ' | sort -u >"$work/named"
[ "$(wc -l <"$work/linked")" -gt 10 ] || fail "the link map names only $(wc -l <"$work/linked") archives"
missing=$(comm -23 "$work/linked" "$work/named" | tr '\n' ' ')
extra=$(comm -13 "$work/linked" "$work/named" | tr '\n' ' ')
[ -z "$missing" ] || fail "linked but named in no notice: $missing"
[ -z "$extra" ] || fail "named as linked but not in the link map: $extra"

# Each part's heading in the notices, and a text the part leaves in the exe.
"$strip" -o "$work/buffon.exe" "$exe"
strings -a "$work/buffon.exe" >"$work/strings"
parts=(
  "Freetype 2, version|FreeType"
  "HarfBuzz-NG|harfbuzz"
  "PCRE2, version|pcre2"
  "LibPNG, version|libpng"
  "Data Compression Library (zlib)|inflate "
  "MinGW-w64 runtime|Mingw-w64 runtime failure"
  "winpthreads|mingw-w64-libraries/winpthreads"
  "GCC runtime: libgcc and libstdc++|terminate called after throwing"
  "Liberation Sans|Liberation"
  "Vulkan Memory Allocator|VmaAllocator"
  "Vulkan API Registry|vkCreateInstance"
  "OpenGL ES 2 Headers|glGetString"
  "QEventDispatcher on macOS|CFRunLoop"
)
for part in "${parts[@]}"; do
  heading=${part%%|*} mark=${part#*|}
  in_exe=no in_notices=no
  grep -qF -- "$mark" "$work/strings" && in_exe=yes
  grep -qF -- "$heading" "$work/notices" && in_notices=yes
  [ $in_exe = $in_notices ] || fail "\"$heading\" is in the notices: $in_notices; its mark \"$mark\" in the exe: $in_exe"
  echo "$heading: in the exe and the notices: $in_exe"
done

# Debian's paragraphs for the bundled libraries' files, with their holders.
for folder in harfbuzz-ng freetype pcre2 libpng zlib; do
  grep -qE "^(Files:)? +src/3rdparty/$folder/" "$work/notices" ||
    fail "Qt's part quotes no Debian paragraph for src/3rdparty/$folder"
done
holders=$(grep -c '^Copyright: ' "$work/notices")
[ "$holders" -gt 30 ] || fail "only $holders Copyright fields quoted"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$work/notices" || fail "no GCC Runtime Library Exception"
echo "notices: the $(wc -l <"$work/linked") linked archives and objects all named, $holders Copyright fields"
