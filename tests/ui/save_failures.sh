#!/usr/bin/env bash
# Runs the window's tests of failed saves ($1 is their program) on folders
# mounted for them in a mount namespace of their own: a tmpfs of 16 KB that
# the test fills up, and a folder mounted read-only that holds a writable
# file. A read-only mount stops root as it stops anyone else, where folder
# permissions would not. As root plain unshare --mount is enough; otherwise
# a user namespace maps the user to root. Any step that cannot be done fails
# the test: it never passes without saving into them.
set -euo pipefail
tests=$1

if [ "${2:-}" != --inside ]; then
  command -v unshare >/dev/null || { echo "FAIL: unshare (util-linux) is missing"; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    namespace=(unshare --mount --propagation private)
  else
    namespace=(unshare --user --map-root-user --mount --propagation private)
  fi
  exec "${namespace[@]}" bash "$0" "$tests" --inside
fi

root=$(mktemp -d)
cleanup() {
  umount -R "$root/small" "$root/base" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

mkdir "$root/small" "$root/base"
mount -t tmpfs -o size=16k,mode=0755 tmpfs "$root/small" || fail "cannot mount a tmpfs of 16 KB on $root/small"

# base/folder is read-only; base/folder/needles.png is base/files/needles.png
# mounted over it, writable.
mount -t tmpfs -o size=64k tmpfs "$root/base" || fail "cannot mount a tmpfs on $root/base"
mkdir "$root/base/folder" "$root/base/files"
printf 'the file that was there before\n' >"$root/base/files/needles.png"
: >"$root/base/folder/needles.png"
mount --bind "$root/base/folder" "$root/base/folder" || fail "cannot bind $root/base/folder"
mount -o remount,bind,ro "$root/base/folder" || fail "cannot make $root/base/folder read-only"
mount --bind "$root/base/files/needles.png" "$root/base/folder/needles.png" ||
  fail "cannot mount a writable file into $root/base/folder"
if touch "$root/base/folder/probe" 2>/dev/null; then fail "$root/base/folder is still writable"; fi

status=0
BUFFON_SMALL_DISK="$root/small" BUFFON_READ_ONLY_FOLDER="$root/base/folder" \
  "$tests" || status=$?
exit "$status"
