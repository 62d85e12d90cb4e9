# Sourced by the scripts that build a Qt of their own (windows.sh, wasm.sh):
# fetch_qt_source unpacks Debian's qt6-base source of version $qt_version,
# with Debian's patches applied, into $qt_src, once; both in the cache
# $cache. Uses the caller's step function.
fetch_qt_source() {
  [ -f "$qt_src/.complete" ] && return
  step "fetching Debian's qt6-base $qt_version source"
  # apt reaches source packages only through deb-src entries, and the machine
  # may have none. A private apt configuration in the cache lists the machine's
  # own deb entries once more as deb-src (same URIs, suites, components and
  # keys), so the source comes from the archive this Qt was installed from,
  # checked against its signed index, without touching the machine's apt.
  local apt=$cache/apt
  rm -rf "$apt" "$qt_src" "$cache/src/fetch"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/src/fetch"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
           /(^|\n)Types:[^\n]*[ \t]deb([ \t\n]|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } >"$apt/sources.list.d/deb-src.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f"
  done >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  # As root, apt downloads as the _apt user, who may not write into the cache.
  if [ "$(id -u)" -eq 0 ]; then opts+=(-o APT::Sandbox::User=root); fi
  apt-get "${opts[@]}" -qq update
  (cd "$cache/src/fetch" && apt-get "${opts[@]}" -qq source --download-only "qt6-base=$qt_version")
  # Unpacks the source with Debian's patches applied. apt has checked the files
  # against the archive's signed index; dpkg-source's own complaints (no
  # uploader's key here, a patch touching a file twice) go to the log.
  dpkg-source -x "$cache/src/fetch"/qt6-base_*.dsc "$qt_src" >"$cache/src/fetch/unpack.log" 2>&1 ||
    { cat "$cache/src/fetch/unpack.log"; exit 1; }
  rm -rf "$cache/src/fetch"
  touch "$qt_src/.complete"
}
