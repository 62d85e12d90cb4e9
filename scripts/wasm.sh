#!/usr/bin/env bash
# Builds buffon for the browser (WebAssembly) on this Debian machine, from
# Debian's packages alone, into build-wasm/, packs the web zip and tests it:
# the page in headless Chromium, the core's tests under node, and the core's
# printed runs there against the desktop program's. The steps are listed at
# the end. BUFFON_JOBS sets the build jobs (the number of cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${BUFFON_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/buffon
mkdir -p "$cache"
. scripts/lib/steps.sh
. scripts/lib/cross_builds.sh
. scripts/lib/emscripten.sh

# Debian's emscripten (3.1.6) and the host Qt, whose tools the build runs.
install_packages() {
  step "packages"
  scripts/install-deps.sh emscripten libgtest-dev fonts-liberation2 dpkg-dev xz-utils zip unzip
}

# The static Qt for WebAssembly, from Debian's own qt6-base source (the one
# windows.sh fetches), with the Windows build's switches and these:
#   -platform wasm-emscripten    the browser's platform.
#   -optimize-size               Qt compiled for size (-Os): it is most of the
#                                download, 15% smaller so, gzipped too.
#   -no-feature-thread           no threads: a threaded Qt needs the web server
#                                to send cross-origin isolation headers;
#                                without, any static server will do.
#   QT_FEATURE_exceptions=ON     the program catches errors in every handler.
#   -no-feature-movie ... -no-feature-splashscreen
#                                classes the program does not use, left out of
#                                the download (5% of it). XPM stays: Qt 6.4.2
#                                does not compile without drag and drop, which
#                                needs it.
# OpenGL stays on: Qt 6.4's wasm backing store needs it.
qt_configure=(
  -platform wasm-emscripten -static -release -nomake examples -nomake tests
  -qt-host-path /usr -optimize-size
  -no-feature-thread
  -no-dbus -no-feature-network -no-feature-sql -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml
  -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-libjpeg -no-zstd -no-icu
  -no-feature-movie -no-feature-imageformat_bmp -no-feature-imageformat_ppm -no-feature-imageformat_xbm
  -no-feature-colordialog -no-feature-fontdialog -no-feature-wizard -no-feature-mdiarea
  -no-feature-dockwidget -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-undoview
  -no-feature-textodfwriter -no-feature-pdf -no-feature-lcdnumber -no-feature-dial -no-feature-splashscreen
)
qt_cmake=(-DQT_FEATURE_exceptions=ON)

# Sets qt_version, qt_src, qt_prefix and gtest_prefix. Each cached build is
# named after its version and a digest of what it is built with (switches,
# toolchain, compiler), so that a later run finds it and a change builds anew.
name_cached_builds() {
  local em_version qt_key gtest_key gtest_version
  em_version=$(emscripten_version)
  qt_version=$(host_qt_version)
  qt_src=$(qt_source_folder "$cache" "$qt_version")
  qt_key=$({
    printf '%s\n' "$qt_version" "${qt_configure[@]}" "${qt_cmake[@]}" "$em_version"
  } | sha256sum | cut -c1-12)
  qt_prefix=$cache/qt-$qt_version-wasm-static-$qt_key
  gtest_version=$(host_gtest_version)
  gtest_key=$({
    echo "$gtest_version" "$em_version" -pthread
    cat cmake/wasm.cmake
  } | sha256sum | cut -c1-12)
  gtest_prefix=$cache/googletest-$gtest_version-wasm-threads-$gtest_key
}

# Qt for the page; GoogleTest with threads for the core's tests under node.
cross_builds() {
  build_static_qt "$cache" "$qt_version" "$qt_prefix" "$jobs" WebAssembly "$emscripten_toolchain" \
    "${qt_configure[@]}" -- "${qt_cmake[@]}"
  build_gtest "$gtest_prefix" "$jobs" "WebAssembly with threads" "$root/cmake/wasm.cmake" \
    "-DCMAKE_CXX_FLAGS=-fexceptions -pthread"
}

# The program with the "wasm" preset (cmake/wasm.cmake: no threads; a drop
# gives the browser its turns between steps of its own, with no asyncify).
build_page() {
  step "building buffon for the browser"
  export BUFFON_WASM_QT=$qt_prefix BUFFON_WASM_GTEST_THREADS=$gtest_prefix
  # A build folder configured with another Qt keeps finding that one: start it anew.
  if [ -f build-wasm/CMakeCache.txt ] && ! grep -q "^Qt6_DIR:PATH=$qt_prefix/" build-wasm/CMakeCache.txt; then
    rm -f build-wasm/CMakeCache.txt
  fi
  quiet_step "configuring build-wasm/" cmake --preset wasm
  cmake --build --preset wasm --parallel "$jobs"
  cp "$qt_prefix/plugins/platforms/qtloader.js" build-wasm/src/
}

# Writes FILE.gz and FILE.br beside FILE, each the most compressed its
# format gives (brotli through node's zlib, which Debian's node has).
precompress() {
  gzip -9 -n -k -f "$1"
  node -e '
    const zlib = require("node:zlib"), fs = require("node:fs");
    const bytes = fs.readFileSync(process.argv[1]);
    const {BROTLI_PARAM_QUALITY, BROTLI_PARAM_LGWIN, BROTLI_PARAM_SIZE_HINT, BROTLI_MAX_QUALITY,
           BROTLI_MAX_WINDOW_BITS} = zlib.constants;
    fs.writeFileSync(process.argv[1] + ".br", zlib.brotliCompressSync(bytes, {params: {
      [BROTLI_PARAM_QUALITY]: BROTLI_MAX_QUALITY, [BROTLI_PARAM_LGWIN]: BROTLI_MAX_WINDOW_BITS,
      [BROTLI_PARAM_SIZE_HINT]: bytes.length}}));' "$1"
}

# buffon-VERSION-web.zip: the page, the program's .js and .wasm with each
# precompressed beside it, Qt's loader, the counting workers' script and
# loop, the icon, the servers' note, the
# licenses and the notices. The page is told the .wasm's size, by which it
# tells a download cut short. Sets name.
pack_web_zip() {
  step "web zip"
  local version stage wasm_bytes
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-wasm/CMakeCache.txt)
  name=buffon-$version-web
  stage=build-wasm/zip/$name
  rm -rf build-wasm/zip "build-wasm/$name.zip"
  mkdir -p "$stage"
  cp build-wasm/src/index.html build-wasm/src/buffon.js build-wasm/src/buffon.wasm build-wasm/src/qtloader.js \
    build-wasm/src/buffon-counting.js build-wasm/src/buffon-counting.wasm build-wasm/src/buffon.png \
    packaging/web/SERVING.txt "$stage/"
  wasm_bytes=$(stat -c %s "$stage/buffon.wasm")
  sed -i "s/@BUFFON_WASM_BYTES@/$wasm_bytes/" "$stage/index.html"
  grep -q "Number('$wasm_bytes')" "$stage/index.html" || { echo "the page was not told the size of buffon.wasm" >&2; exit 1; }
  precompress "$stage/buffon.wasm"
  precompress "$stage/buffon.js"
  cp LICENSE "$stage/LICENSE.txt"
  fetch_qt_source "$cache" "$qt_version"
  python3 scripts/third_party_notices.py --web "$qt_src" "$qt_version" "$stage/THIRD-PARTY-NOTICES.txt"
  cp /usr/share/doc/fonts-liberation2/copyright "$stage/LIBERATION-FONTS-LICENSE.txt"
  (cd build-wasm/zip && zip -q -X -r "../$name.zip" "$name")
  unzip -l "build-wasm/$name.zip"
  echo "buffon.wasm: $wasm_bytes bytes, $(stat -c %s "$stage/buffon.wasm.gz") gzipped," \
    "$(stat -c %s "$stage/buffon.wasm.br") with brotli"
}

# Serves the unpacked zip from a plain static server and tests the page in
# Debian's headless Chromium through puppeteer-core (from npm, pinned, into
# build-wasm/web-test/), the third page's needles against the first page's
# plotted drop as the desktop core drops it; then checks its screenshot after
# the first drop as the Windows one is checked.
test_page() {
  step "the page in headless Chromium"
  scripts/install-deps.sh chromium
  local puppeteer_version=26.3.0 modules=build-wasm/web-test
  if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ] ||
    ! grep -q "\"version\": \"$puppeteer_version\"" "$modules/node_modules/puppeteer-core/package.json"; then
    rm -rf "$modules"
    mkdir -p "$modules"
    echo '{"name": "buffon-page-test", "private": true, "type": "module"}' >"$modules/package.json"
    quiet_step "installing puppeteer-core $puppeteer_version from npm into $modules" \
      npm install --prefix "$modules" --no-save --no-package-lock --no-audit --no-fund "puppeteer-core@$puppeteer_version"
  fi
  quiet_step "configuring build/" cmake --preset default
  quiet_step "building the desktop program, the first needles' probe, the screenshot check and the benchmark" \
    cmake --build --preset default --parallel "$jobs" --target buffon first_needles_probe check_first_drop buffon_bench
  mkdir -p build-wasm/page
  build/tests/first_needles_probe 1 20 20 10 >build-wasm/page/first-needles.json
  rm -rf build-wasm/site
  unzip -q "build-wasm/$name.zip" -d build-wasm/site
  tests/web/run_page_test.sh "build-wasm/site/$name" "$modules" build-wasm/page build-wasm/page/first-needles.json
  QT_QPA_PLATFORM=offscreen build/tools/check_first_drop build-wasm/page/first-drop.png build-wasm/page/window.png
}

# The same core, compiled for WebAssembly with threads ("wasm-core"): its
# extended reals, its clock and its counting threads as node runs them.
test_core_under_node() {
  step "the core tests under node"
  quiet_step "configuring build-wasm-core/" cmake --preset wasm-core
  cmake --build --preset wasm-core --parallel "$jobs"
  ctest --preset wasm-core --parallel "$jobs"
}

# The core's printed runs under node against the desktop program's --print,
# character for character.
compare_texts() {
  step "the same runs on the desktop and in WebAssembly"
  tests/web/same_texts.sh build/src/buffon build-wasm-core/tests/print_probe.js
  echo "web: build-wasm/$name.zip"
}

install_packages
use_emscripten "$cache"
name_cached_builds
in_cache_lock "$cache" cross_builds
build_page
pack_web_zip
test_page
test_core_under_node
compare_texts
