#!/usr/bin/env bash
# Builds buffon and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "scripts/run.sh: no display to show the window on; on a machine without one: xvfb-run scripts/run.sh" >&2
  exit 1
fi
scripts/build.sh
echo "== starting build/src/buffon" >&2
exec build/src/buffon "$@"
