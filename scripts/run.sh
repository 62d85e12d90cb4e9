#!/usr/bin/env bash
# Builds buffon and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
exec build/src/buffon "$@"
