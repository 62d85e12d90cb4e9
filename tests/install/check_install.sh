#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks what lands
# there: the program, its manual page, its desktop entry, its AppStream
# metadata and its icons.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

. "$(dirname "$0")/installed_files.sh"
for f in "${installed_files[@]}"; do
  [ -f "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
[ -x "$prefix/bin/buffon" ] || { echo "bin/buffon is not executable"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
echo "install: ${#installed_files[@]} files in place, desktop entry and metainfo valid"
