# Sourced by the scripts that build for another platform (windows.sh,
# wasm.sh), each into the cache $cache and once: fetch_qt_source unpacks
# Debian's qt6-base source of version $qt_version, with Debian's patches
# applied, into $qt_src; build_static_qt builds that source into $qt_prefix;
# build_gtest builds Debian's GoogleTest source into $gtest_prefix. All use
# step and quiet_step (lib/steps.sh); in_cache_lock
# runs a command holding the cache's lock.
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

# build_static_qt PLATFORM TOOLCHAIN [CMAKE_ARG...]: configures, builds with
# $jobs jobs and installs Qt into $qt_prefix with the caller's $qt_configure
# switches and the CMake arguments given, unless a complete build is there. A
# toolchain file given relative to the clone is copied into the prefix first,
# since the installed Qt refers to the file it was built with and the clone
# may be gone when the cache is next used.
build_static_qt() {
  local platform=$1 toolchain=$2
  shift 2
  [ -f "$qt_prefix/.complete" ] && { echo "static Qt for $platform: cached in $qt_prefix"; return; }
  fetch_qt_source
  step "building the static Qt $qt_version for $platform with $jobs jobs (once; cached in $qt_prefix)"
  local build=$qt_prefix.build start=$SECONDS
  rm -rf "$build" "$qt_prefix"
  mkdir -p "$build" "$qt_prefix"
  if [ "${toolchain#/}" = "$toolchain" ]; then
    cp "$toolchain" "$qt_prefix/"
    toolchain=$qt_prefix/$(basename "$toolchain")
  fi
  (
    cd "$build"
    "$qt_src/configure" -prefix "$qt_prefix" "${qt_configure[@]}" -- "$@" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake >configure.log 2>&1 ||
      { tail -n 80 configure.log; exit 1; }
    cmake --build . --parallel "$jobs" >build.log 2>&1 || { tail -n 80 build.log; exit 1; }
    cmake --install . >install.log 2>&1 || { tail -n 60 install.log; exit 1; }
  )
  rm -rf "$build"
  touch "$qt_prefix/.complete"
  echo "static Qt for $platform: built in $((SECONDS - start)) s"
}

# build_gtest PLATFORM TOOLCHAIN [CMAKE_ARG...]: GoogleTest $gtest_version
# from /usr/src/googletest, configured with the toolchain file and the CMake
# arguments given, built with $jobs jobs and installed into $gtest_prefix,
# unless a complete build is there.
build_gtest() {
  local platform=$1 toolchain=$2
  shift 2
  [ -f "$gtest_prefix/.complete" ] && return
  step "building GoogleTest $gtest_version for $platform (once; cached in $gtest_prefix)"
  local build=$gtest_prefix.build
  rm -rf "$build" "$gtest_prefix"
  quiet_step "configuring GoogleTest" cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" "$@"
  quiet_step "building GoogleTest" cmake --build "$build" --parallel "$jobs"
  quiet_step "installing GoogleTest into $gtest_prefix" cmake --install "$build"
  rm -rf "$build"
  touch "$gtest_prefix/.complete"
}

# Two runs at once share the cache: the second waits for the first's builds.
in_cache_lock() { (
  flock 9
  "$@"
) 9>"$cache/.lock"; }
