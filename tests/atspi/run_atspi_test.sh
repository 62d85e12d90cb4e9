#!/usr/bin/env bash
# Uses buffon the way a blind student's screen reader does: the program on an
# X screen of its own, a private session bus with the accessibility bus, and
# screen_reader.py driving it through AT-SPI alone, a stand-in browser taking
# the home page. A missing piece of that stack fails the test: it never
# passes without checking. Everything is under a time limit.
# Usage: run_atspi_test.sh PROGRAM HOME_PAGE
set -euo pipefail
program=$1
home_page=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi

work=$(mktemp -d)
test_name=atspi
. "$here/../accessible_session.sh"
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb dbus-run-session dbus-send timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the accessibility bus (at-spi2-core) is missing"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' ||
  fail "pyatspi (python3-pyatspi) is missing"
[ -x "$program" ] || fail "no program at $program"

# The stand-in browser: the program opens web addresses with xdg-open from
# PATH (BROWSER where that is missing); this one writes down what it was given.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" >"$BUFFON_TEST_OPENED.part" && mv "$BUFFON_TEST_OPENED.part" "$BUFFON_TEST_OPENED"
STUB
chmod +x "$work/bin/xdg-open"

start_xvfb

# Inside the private session, the screen reader flag on as a screen reader
# sets it when it starts: the client.
if ! in_accessible_session ScreenReaderEnabled 240 \
  env PATH="$work/bin:$PATH" BROWSER="$work/bin/xdg-open" BUFFON_TEST_OPENED="$work/opened" \
  "$python" "$here/screen_reader.py" --program "$program" --home-page "$home_page" --opened "$work/opened"; then
  fail "the screen reader's client failed or ran out of time"
fi
