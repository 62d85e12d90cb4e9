# Sourced by the scripts: the lines they speak in.
#
# step WHAT: the heading of one of a long script's parts.
step() { printf '\n== %s\n' "$*"; }

# quiet_step WHAT COMMAND...: says what it does, keeps the command's output to
# itself while it works, and shows all of that output, and the status, when
# the command fails; the script then stops with that status.
quiet_step() {
  local what=$1 log status=0
  shift
  echo "== $what" >&2
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    rm -f "$log"
    echo "== failed (status $status): $what" >&2
    exit "$status"
  fi
  rm -f "$log"
}
