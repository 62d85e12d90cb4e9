#!/usr/bin/env bash
# Builds buffon for the browser (WebAssembly) on this Debian machine, from
# Debian's packages alone, into build-wasm/.
#
# 1. Installs Debian's emscripten (3.1.6), Chromium and the host Qt.
# 2. Builds a static Qt for WebAssembly from Debian's own qt6-base source
#    (the one scripts/windows.sh fetches) into the cache outside the clone
#    (${XDG_CACHE_HOME:-~/.cache}/buffon/), in a folder named after the Qt
#    version and a digest of the switches and the emscripten version; a later
#    run builds nothing of Qt. The switches beyond those of the Windows build:
#      -platform wasm-emscripten    the browser's platform.
#      -no-feature-thread           no threads: a threaded Qt needs the web
#                                   server to send cross-origin isolation
#                                   headers; without, any static server will do.
#      QT_FEATURE_exceptions=ON     the program catches errors in every handler.
#      -no-feature-movie ... -no-feature-splashscreen
#                                   classes the program does not use, left out
#                                   of the download (5% of it). XPM stays: Qt
#                                   6.4.2 does not compile without drag and
#                                   drop, which needs it.
#    OpenGL stays on: Qt 6.4's wasm backing store needs it.
#    Qt's configure looks for an emsdk folder: one is made in the cache, a
#    .emscripten file naming upstream/emscripten, which links to Debian's
#    emscripten.
# 3. Builds the program with the "wasm" preset (cmake/wasm.cmake, no threads,
#    asyncify, so that a drop can give the browser a turn) and packs
#    buffon-VERSION-web.zip: the page, the program's .js and .wasm, Qt's
#    loader, the icon, the licenses and the notices.
# 4. Serves the unpacked zip from a plain static server and tests the page in
#    Debian's headless Chromium through puppeteer-core (from npm, pinned, into
#    build-wasm/web-test/), and checks its screenshot after the first drop.
# 5. Builds the core with threads ("wasm-core") and runs its tests under
#    node, then compares the core's printed runs there with the desktop
#    program's --print, character for character.
#
# BUFFON_JOBS sets the build jobs (the number of cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${BUFFON_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/buffon
mkdir -p "$cache"
. scripts/lib/steps.sh
. scripts/lib/cross_builds.sh
. scripts/lib/emscripten.sh

step "packages"
scripts/install-deps.sh emscripten libgtest-dev fonts-liberation2 dpkg-dev xz-utils zip unzip

use_emscripten "$cache"
em_version=$(emscripten_version)

qt_version=$(host_qt_version)
qt_src=$(qt_source_folder "$cache" "$qt_version")

qt_configure=(
  -platform wasm-emscripten -static -release -nomake examples -nomake tests
  -qt-host-path /usr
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
qt_key=$({
  printf '%s\n' "$qt_version" "${qt_configure[@]}" "${qt_cmake[@]}" "$em_version"
} | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-wasm-static-$qt_key

# --- GoogleTest for WebAssembly, with threads ------------------------------
gtest_version=$(host_gtest_version)
gtest_key=$({
  echo "$gtest_version" "$em_version" -pthread
  cat cmake/wasm.cmake
} | sha256sum | cut -c1-12)
gtest_prefix=$cache/googletest-$gtest_version-wasm-threads-$gtest_key
cross_builds() {
  build_static_qt "$cache" "$qt_version" "$qt_prefix" "$jobs" WebAssembly "$emscripten_toolchain" \
    "${qt_configure[@]}" -- "${qt_cmake[@]}"
  build_gtest "$gtest_prefix" "$jobs" "WebAssembly with threads" "$root/cmake/wasm.cmake" \
    "-DCMAKE_CXX_FLAGS=-fexceptions -pthread"
}
in_cache_lock "$cache" cross_builds

# --- buffon for the browser -------------------------------------------------
step "building buffon for the browser"
export BUFFON_WASM_QT=$qt_prefix BUFFON_WASM_GTEST_THREADS=$gtest_prefix
# A build folder configured with another Qt keeps finding that one: start it anew.
if [ -f build-wasm/CMakeCache.txt ] && ! grep -q "^Qt6_DIR:PATH=$qt_prefix/" build-wasm/CMakeCache.txt; then
  rm -f build-wasm/CMakeCache.txt
fi
quiet_step "configuring build-wasm/" cmake --preset wasm
cmake --build --preset wasm --parallel "$jobs"
cp "$qt_prefix/plugins/platforms/qtloader.js" build-wasm/src/

# --- the web zip -----------------------------------------------------------
step "web zip"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-wasm/CMakeCache.txt)
name=buffon-$version-web
stage=build-wasm/zip/$name
rm -rf build-wasm/zip "build-wasm/$name.zip"
mkdir -p "$stage"
cp build-wasm/src/index.html build-wasm/src/buffon.js build-wasm/src/buffon.wasm build-wasm/src/qtloader.js \
  build-wasm/src/buffon.png "$stage/"
cp LICENSE "$stage/LICENSE.txt"
fetch_qt_source "$cache" "$qt_version"
python3 scripts/third_party_notices.py "$qt_src" "$qt_version" "$stage/THIRD-PARTY-NOTICES.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$stage/LIBERATION-FONTS-LICENSE.txt"
(cd build-wasm/zip && zip -q -X -r "../$name.zip" "$name")
unzip -l "build-wasm/$name.zip"
wasm_bytes=$(stat -c %s "$stage/buffon.wasm")
wasm_gzip=$(gzip -9 -c "$stage/buffon.wasm" | wc -c)
echo "buffon.wasm: $wasm_bytes bytes, $wasm_gzip gzipped"

# --- the page in headless Chromium ------------------------------------------
step "the page in headless Chromium"
scripts/install-deps.sh chromium
puppeteer_version=26.3.0
modules=build-wasm/web-test
if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ] ||
  ! grep -q "\"version\": \"$puppeteer_version\"" "$modules/node_modules/puppeteer-core/package.json"; then
  rm -rf "$modules"
  mkdir -p "$modules"
  echo '{"name": "buffon-page-test", "private": true, "type": "module"}' >"$modules/package.json"
  quiet_step "installing puppeteer-core $puppeteer_version from npm into $modules" \
    npm install --prefix "$modules" --no-save --no-package-lock --no-audit --no-fund "puppeteer-core@$puppeteer_version"
fi
rm -rf build-wasm/site
unzip -q "build-wasm/$name.zip" -d build-wasm/site
tests/web/run_page_test.sh "build-wasm/site/$name" "$modules" build-wasm/page
# The page after its first drop, checked as the Windows screenshot is.
quiet_step "configuring build/" cmake --preset default
quiet_step "building the desktop program and the screenshot check" \
  cmake --build --preset default --parallel "$jobs" --target buffon check_first_drop
QT_QPA_PLATFORM=offscreen build/tools/check_first_drop build-wasm/page/first-drop.png build-wasm/page/window.png

# --- the core tests under node ---------------------------------------------
# The same core, compiled for WebAssembly with threads: its extended reals,
# its clock and its counting threads as node runs them.
step "the core tests under node"
quiet_step "configuring build-wasm-core/" cmake --preset wasm-core
cmake --build --preset wasm-core --parallel "$jobs"
ctest --preset wasm-core --parallel "$jobs"

# --- the same texts as the desktop's ----------------------------------------
step "the same runs on the desktop and in WebAssembly"
tests/web/same_texts.sh build/src/buffon build-wasm-core/tests/print_probe.js
echo "web: build-wasm/$name.zip"
