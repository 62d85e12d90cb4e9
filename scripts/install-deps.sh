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
  orca speech-dispatcher xdotool xclip python3-xlib openbox e2fsprogs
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

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  sudo=(sudo)
  sudo -v || exit 1  # the password, asked for at the terminal before the quiet steps
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Installing them needs root; run as root, then this script again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "== installing from Debian's packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
. "$(dirname "$0")/lib/steps.sh"
quiet_step "apt-get update" "${sudo[@]}" apt-get update -qq
# --no-upgrade: never upgrades what is installed; the lock timeout waits for
# another install on the machine to end.
quiet_step "apt-get install" "${sudo[@]}" apt-get install -y -qq --no-install-recommends --no-upgrade \
  -o DPkg::Lock::Timeout=600 "${missing[@]}"
echo "== installed: ${missing[*]}" >&2
