#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG, and the Windows icon file
# that holds them all (run after changing the SVG).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
../../scripts/install-deps.sh librsvg2-bin icoutils >/dev/null
small=()
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.buffon.Buffon.svg -o "org.buffon.Buffon-$size.png"
  if [ "$size" -lt 256 ]; then small+=("org.buffon.Buffon-$size.png"); fi
done
# The 256-pixel picture stays PNG inside the icon file, as Windows expects of
# that size; the smaller ones become bitmaps, which every Windows reads.
icotool -c -o org.buffon.Buffon.ico "${small[@]}" --raw=org.buffon.Buffon-256.png
