# Sourced by the scripts that build for another platform (windows.sh,
# wasm.sh): Debian's qt6-base source, and a static Qt and GoogleTest built
# from Debian's sources, each into the cache once and kept there. A build is
# complete once its .complete file is written; anything else found in its
# place is built anew. Uses step and quiet_step (steps.sh).

# The versions of Debian's Qt and GoogleTest on this machine: the cross builds
# are made from the same sources.
host_qt_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev; }
host_gtest_version() { dpkg-query -W -f='${Version}' libgtest-dev; }

# qt_source_folder CACHE VERSION: where fetch_qt_source unpacks the source.
qt_source_folder() { echo "$1/src/qt6-base-$2"; }

# qt_debian_source_folder CACHE VERSION: where fetch_qt_debian_source keeps
# the source package itself (its .dsc and the tarballs it lists).
qt_debian_source_folder() { echo "$1/src/qt6-base-$2-debian"; }

# fetch_qt_debian_source CACHE VERSION: downloads Debian's qt6-base source
# package of VERSION into qt_debian_source_folder, unless it is there. It is
# kept: the Windows release carries it beside the zip, as the exact source of
# the Qt linked into the exe.
fetch_qt_debian_source() {
  local cache=$1 version=$2 folder
  folder=$(qt_debian_source_folder "$cache" "$version")
  [ -f "$folder/.complete" ] && return
  step "fetching Debian's qt6-base $version source package"
  # apt reaches source packages only through deb-src entries, and the machine
  # may have none. A private apt configuration in the cache lists the machine's
  # own deb entries once more as deb-src (same URIs, suites, components and
  # keys), so the source comes from the archive this Qt was installed from,
  # checked against its signed index, without touching the machine's apt.
  local apt=$cache/apt
  rm -rf "$apt" "$folder"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$folder"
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
  (cd "$folder" && apt-get "${opts[@]}" -qq source --download-only "qt6-base=$version")
  [ -f "$folder/qt6-base_${version#*:}.dsc" ] || { echo "apt left no qt6-base_${version#*:}.dsc" >&2; exit 1; }
  touch "$folder/.complete"
}

# fetch_qt_source CACHE VERSION: unpacks Debian's qt6-base source of VERSION,
# with Debian's patches applied, into qt_source_folder, unless it is there.
fetch_qt_source() {
  local cache=$1 version=$2 qt_src folder
  qt_src=$(qt_source_folder "$cache" "$version")
  [ -f "$qt_src/.complete" ] && return
  fetch_qt_debian_source "$cache" "$version"
  folder=$(qt_debian_source_folder "$cache" "$version")
  rm -rf "$qt_src"
  # Unpacks the source with Debian's patches applied. apt has checked the files
  # against the archive's signed index; dpkg-source's own complaints (no
  # uploader's key here, a patch touching a file twice) go to the log.
  dpkg-source -x "$folder"/qt6-base_*.dsc "$qt_src" >"$folder/unpack.log" 2>&1 ||
    { cat "$folder/unpack.log"; exit 1; }
  touch "$qt_src/.complete"
}

# build_static_qt CACHE VERSION PREFIX JOBS PLATFORM TOOLCHAIN [SWITCH...] -- [CMAKE_ARG...]:
# configures Debian's Qt source of VERSION (fetched into CACHE if need be)
# with Qt's configure switches and CMake arguments given and the toolchain
# file, builds it with JOBS jobs and installs it into PREFIX, unless a
# complete build is there. A toolchain file given relative to the clone is
# copied into the prefix first, since the installed Qt refers to the file it
# was built with and the clone may be gone when the cache is next used.
build_static_qt() {
  local cache=$1 version=$2 qt_prefix=$3 jobs=$4 platform=$5 toolchain=$6 qt_src
  shift 6
  qt_src=$(qt_source_folder "$cache" "$version")
  [ -f "$qt_prefix/.complete" ] && { echo "static Qt for $platform: cached in $qt_prefix"; return; }
  fetch_qt_source "$cache" "$version"
  step "building the static Qt $version for $platform with $jobs jobs (once; cached in $qt_prefix)"
  local build=$qt_prefix.build start=$SECONDS
  rm -rf "$build" "$qt_prefix"
  mkdir -p "$build" "$qt_prefix"
  if [ "${toolchain#/}" = "$toolchain" ]; then
    cp "$toolchain" "$qt_prefix/"
    toolchain=$qt_prefix/$(basename "$toolchain")
  fi
  (
    cd "$build"
    "$qt_src/configure" -prefix "$qt_prefix" "$@" \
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

# build_gtest PREFIX JOBS PLATFORM TOOLCHAIN [CMAKE_ARG...]: GoogleTest from
# /usr/src/googletest (libgtest-dev), configured with the toolchain file and
# the CMake arguments given, built with JOBS jobs and installed into PREFIX,
# unless a complete build is there.
build_gtest() {
  local gtest_prefix=$1 jobs=$2 platform=$3 toolchain=$4
  shift 4
  [ -f "$gtest_prefix/.complete" ] && return
  step "building GoogleTest $(host_gtest_version) for $platform (once; cached in $gtest_prefix)"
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

# in_cache_lock CACHE COMMAND...: runs the command holding the cache's lock,
# so that of two runs at once the second waits for the first's builds.
in_cache_lock() { (
  flock 9
  "${@:2}"
) 9>"$1/.lock"; }
