#!/usr/bin/env bash
# Makes the Debian package of the build in $2 with cpack ($1) and checks it:
# its control fields and dependencies, its files and their permissions, a
# stripped program, no lintian error. Then, as root, installs it with dpkg -i
# (otherwise, or where buffon is already on the machine, unpacks it with
# dpkg -x into a temporary root), runs the installed program offscreen to its
# finished first run with the probe library $3, and removes it again.
set -euo pipefail
cpack=$1 build=$(realpath "$2") probe=$(realpath "$3")
here=$(dirname "$0")
source_dir=$(cd "$here/../.." && pwd)
. "$here/../install/installed_files.sh"

fail() {
  echo "package: $*" >&2
  exit 1
}

work=$(mktemp -d)
installed_here=0
lock=/run/lock/buffon-package-test.lock
# Written before the package is installed and removed with it: a buffon
# package found on the machine with this file beside it is one a run of this
# test left behind when it was killed.
marker=/var/tmp/buffon-package-test.installed

# dpkg refuses to start while another dpkg or apt holds its lock: wait for it.
run_dpkg() {
  local out
  for _ in $(seq 60); do
    if out=$(timeout 300 dpkg "$@" 2>&1); then
      [ -z "$out" ] || echo "$out"
      return 0
    fi
    grep -qi 'lock' <<<"$out" || { echo "$out" >&2; return 1; }
    sleep 2
  done
  echo "dpkg's lock stayed held for two minutes" >&2
  return 1
}

remove_package() {
  run_dpkg --purge buffon >/dev/null && rm -f "$marker"
}

# What dpkg knows of a buffon package here: not-installed, installed, or a
# state between the two.
package_state() {
  dpkg-query -W -f='${db:Status-Status}' buffon 2>/dev/null || echo not-installed
}

cleanup() {
  if [ "$installed_here" = 1 ]; then remove_package || echo "package: could not remove buffon" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package.
timeout 300 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/buffon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single buffon_*.deb"
deb=${debs[0]}

# Control fields: name, version and maintainer agree with the changelog.
field() { dpkg-deb -f "$deb" "$1"; }
changelog=$source_dir/packaging/debian/changelog
[ "$(field Package)" = buffon ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$(dpkg-parsechangelog -l "$changelog" -S Version)" ] ||
  fail "Version $(field Version) is not the changelog's"
[ "$(field Maintainer)" = "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" ] ||
  fail "Maintainer $(field Maintainer) is not the changelog's"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = education ] || fail "Section is $(field Section)"
[ -n "$(field Description | sed -n 2p)" ] || fail "the description has no long part"

# Every library the program links comes from a package it depends on.
dpkg-deb -x "$deb" "$work/unpacked"
program=$work/unpacked/usr/bin/buffon
depends=$(field Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
grep -q libQt6Widgets <<<"$needed" || fail "the program does not link Qt Widgets: $needed"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for lib in $needed; do
  owner=$(dpkg-query -S "*/$multiarch/$lib" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  [ -n "$owner" ] || fail "no installed package holds $lib"
  grep -Fqx "$owner" <<<"$depends_names" || fail "Depends lacks $owner (for $lib): $depends"
done

# The files, owned by root, with the usual permissions; the program stripped.
listing=$(dpkg-deb -c "$deb")
expected=("${installed_files[@]/#/usr/}" usr/share/doc/buffon/copyright usr/share/doc/buffon/changelog.Debian.gz)
for f in "${expected[@]}"; do
  grep -Eq " \./$f$" <<<"$listing" || fail "the package lacks /$f"
done
awk '$2 != "root/root" {print "not owned by root: " $0; bad = 1}
     /^d/ && $1 != "drwxr-xr-x" {print "directory permissions: " $0; bad = 1}
     /^-/ && $6 == "./usr/bin/buffon" && $1 != "-rwxr-xr-x" {print "program permissions: " $0; bad = 1}
     /^-/ && $6 != "./usr/bin/buffon" && $1 != "-rw-r--r--" {print "file permissions: " $0; bad = 1}
     END {exit bad}' <<<"$listing" || fail "wrong owners or permissions"
file -b "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$program")"
head -n 1 "$work/unpacked/usr/share/doc/buffon/copyright" | grep -q '^Format: .*copyright-format/1.0' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3+$' "$work/unpacked/usr/share/doc/buffon/copyright" || fail "the copyright file names no GPL-3+"
gzip -dc "$work/unpacked/usr/share/doc/buffon/changelog.Debian.gz" | cmp -s - "$changelog" ||
  fail "changelog.Debian.gz is not the changelog"

# lintian: no error; its other findings are shown.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
if ! timeout 600 lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
fi
grep -v 'running with root privileges is not recommended' "$work/lintian.log" || true

# Where the package goes: into the machine when that changes nothing else.
root=$work/root
if [ "$(id -u)" -eq 0 ]; then
  # One install at a time on this machine, whichever build runs the test.
  exec 9>"$lock"
  flock -w 600 9 || fail "another run of this test kept $lock for ten minutes"
  if [ "$(package_state)" != not-installed ] && [ -e "$marker" ]; then
    echo "package: removing the buffon package a killed run of this test left installed"
    remove_package || fail "could not remove the buffon package left installed"
  fi
  clash=$(for f in "${expected[@]}"; do [ ! -e "/$f" ] || echo -n " /$f"; done)
  if [ "$(package_state)" != not-installed ]; then
    echo "package: buffon is installed on this machine already; unpacking into a temporary root instead"
  elif [ -n "$clash" ]; then
    echo "package: files of the package are on this machine already:$clash; unpacking into a temporary root instead"
  else
    root=/
    : >"$marker"
    installed_here=1
    run_dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
    [ "$(package_state)" = installed ] || fail "dpkg lists buffon as $(package_state) after dpkg -i"
    owned=$(dpkg -L buffon)
    for f in "${expected[@]}"; do grep -qx "/$f" <<<"$owned" || fail "dpkg -L buffon lacks /$f"; done
  fi
fi
if [ "$root" != / ]; then
  dpkg-deb -x "$deb" "$root"
fi
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing after install: /$f"; done

# The installed program, offscreen, to the end of its first drop.
status=0
out=$(cd "$work" && QT_QPA_PLATFORM=offscreen timeout 120 env LD_PRELOAD="$probe" "$root/usr/bin/buffon" 2>"$work/run.log") ||
  status=$?
[ "$status" -eq 0 ] || { cat "$work/run.log" >&2; fail "the installed program did not finish its first run (exit $status)"; }
grep -q '^first run finished: .* of 1000000 lines crossed gridline' <<<"$out" ||
  { cat "$work/run.log" >&2; fail "unexpected result of the first run: $out"; }
grep -Eq 'Estimate of Pi= 2/p= [0-9]' <<<"$out" || fail "the first run shows no estimate: $out"
echo "$out"

# And away again, leaving nothing behind.
if [ "$installed_here" = 1 ]; then
  remove_package
  installed_here=0
  [ "$(package_state)" = not-installed ] || fail "dpkg lists buffon as $(package_state) after dpkg --purge"
  for f in "${expected[@]}"; do [ ! -e "/$f" ] || fail "/$f is left after dpkg --purge"; done
  [ ! -e /usr/share/doc/buffon ] || fail "/usr/share/doc/buffon is left after dpkg --purge"
  echo "package: $(basename "$deb") installed with dpkg -i, run, and purged"
else
  echo "package: $(basename "$deb") unpacked with dpkg -x and run"
fi
