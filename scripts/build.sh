#!/usr/bin/env bash
# Installs what is missing, then configures and builds into build/, a line
# for each step; a failing step shows its whole output.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/steps.sh
scripts/install-deps.sh
quiet_step "configuring build/" cmake --preset default
quiet_step "building build/ with $(nproc) jobs" cmake --build --preset default --parallel "$(nproc)"
