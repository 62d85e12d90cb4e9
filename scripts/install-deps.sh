#!/usr/bin/env bash
# Installs from Debian's packages whatever buffon needs to build, test and
# take screenshots, and any further packages named as arguments. Quiet and
# quick when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-liberation2
  desktop-file-utils appstream
  clang-14 libclang-rt-14-dev
  dbus at-spi2-core python3-pyatspi
  orca speech-dispatcher xdotool xclip
  dpkg-dev file lintian
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# --no-upgrade: never upgrades what is installed; the lock timeout waits for
# another install on the machine to end.
"${sudo[@]}" apt-get install -y -qq --no-install-recommends --no-upgrade -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
