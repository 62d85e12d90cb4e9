#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (run after changing the SVG).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
../../scripts/install-deps.sh librsvg2-bin >/dev/null
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" org.buffon.Buffon.svg -o "org.buffon.Buffon-$size.png"
done
