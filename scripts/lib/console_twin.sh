# Sourced by scripts/windows.sh: the console twin from the release zip at a
# command prompt, Wine's cmd, as a user types it there: the answer on the
# console and the exit status that the prompt sees (!ERRORLEVEL!, expanded
# after the program ends), 2 for a bad value and 0 for --version.
# Needs name (the release's) and wine_prefix, and Wine's server running.
check_console_twin_at_prompt() {
  step "buffon-cli.exe from the zip at Wine's command prompt"
  local folder out
  folder=$(mktemp -d)
  unzip -q "build-windows/$name.zip" "$name/buffon-cli.exe" -d "$folder"
  local case args want_out want_status
  for case in "--seed x|--seed 'x' is not a whole number|2" "--version|buffon $version|0"; do
    IFS='|' read -r args want_out want_status <<<"$case"
    # cmd ends with the program's status, which is what is checked, not a failure.
    out=$(cd "$folder/$name" &&
      { "$root/scripts/wine-run.sh" "$wine_prefix" cmd /v:on /c "buffon-cli.exe $args & echo status !ERRORLEVEL!" 2>&1 ||
        true; } | tr -d '\r')
    grep -qF -- "$want_out" <<<"$out" && grep -qx "status $want_status" <<<"$out" || {
      echo "buffon-cli.exe $args at the prompt: not '$want_out' and status $want_status: $out"
      rm -rf "$folder"
      exit 1
    }
    echo "buffon-cli.exe $args at the prompt: $(head -n 1 <<<"$out"); status $want_status"
  done
  rm -rf "$folder"
}
