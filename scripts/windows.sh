#!/usr/bin/env bash
# Builds buffon.exe for 64-bit Windows on this Debian machine, from Debian's
# packages alone, tests it under Wine and packs the release into
# build-windows/: buffon-VERSION-windows-x86_64.zip (the program's source
# archive in it), Qt's Debian source and SHA256SUMS beside it. The steps are listed at the end; every Wine step runs under a
# time limit. BUFFON_JOBS sets the build jobs (the number of cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${BUFFON_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/buffon
triple=x86_64-w64-mingw32
wine_prefix=$root/build-windows/wine
wineserver=/usr/lib/wine/wineserver64
mkdir -p "$cache"
. scripts/lib/steps.sh
. scripts/lib/cross_builds.sh
. scripts/lib/xvfb.sh
. scripts/lib/release_files.sh
. scripts/lib/console_twin.sh
. scripts/lib/installer.sh

# The zip carries the license; without it there is no release to make.
check_license() {
  [ -f LICENSE ] || { echo "LICENSE is missing at the root of the clone: the release zip carries it" >&2; exit 1; }
}

# The MinGW-w64 cross compilers (posix thread model), Wine, Xvfb and the host
# Qt, never upgrading what is already installed.
install_packages() {
  step "packages"
  scripts/install-deps.sh g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    wine64 fonts-wine dpkg-dev xz-utils unzip msitools wixl faketime xdotool
}

# The static Qt for Windows, from Debian's qt6-base source of the host Qt's
# version. The switches, and why each is there:
#   -static -release      one self-contained exe; no debug Qt is needed.
#   -qt-host-path /usr    moc, rcc, uic and the other build tools come from
#                         Debian's Qt of the same version (QT_HOST_PATH_CMAKE_DIR
#                         points at its CMake folder).
#   -nomake examples/tests, -no-dbus, -no-opengl, -no-feature-network, -sql,
#   -printsupport, -concurrent, -xml
#                         build only Core, Gui, Widgets and Test, which is all
#                         the program and its tests use. The windows, offscreen
#                         and minimal platform plugins come with Gui.
#   -no-feature-tabletevent     Debian's source lacks src/3rdparty/wintab.
#   -no-feature-direct2d        the windows platform plugin draws the window;
#                         the Direct2D one is not needed.
#   -no-feature-directwrite3    with Direct2D off, Qt 6.4.2 leaves the
#                         DirectWrite font database out of the build while the
#                         windows plugin still uses it with DirectWrite 3 on;
#                         off, the plugin uses its GDI font database.
#   -no-feature-androiddeployqt, -no-feature-qmake
#                         Debian's cross patch builds androiddeployqt even when
#                         cross-compiling; neither tool is of use here.
#   -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
#                         Qt's own copies: the MinGW sysroot has none of them.
#                         FreeType is for the offscreen plugin the tests use.
#   -no-libjpeg -no-zstd -no-icu   nothing here reads JPEG or zstd; without
#                         ICU (not in the sysroot) Qt uses its own locale data.
qt_configure=(
  -static -release -nomake examples -nomake tests
  -qt-host-path /usr
  -no-dbus -no-opengl -no-feature-network -no-feature-sql -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml
  -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
  -no-feature-androiddeployqt -no-feature-qmake
  -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-libjpeg -no-zstd -no-icu
)

# Sets qt_version, qt_src, qt_prefix and gtest_prefix. Each cached build is
# named after its version and a digest of what it is built with (switches,
# toolchain file, compiler), so that a later run finds it and a change builds
# anew.
name_cached_builds() {
  local compiler qt_key gtest_key gtest_version
  compiler=$($triple-g++-posix --version | sed -n 1p)
  qt_version=$(host_qt_version)
  qt_src=$(qt_source_folder "$cache" "$qt_version")
  qt_key=$({
    printf '%s\n' "$qt_version" "${qt_configure[@]}"
    cat cmake/mingw-w64.cmake
    echo "$compiler"
  } | sha256sum | cut -c1-12)
  qt_prefix=$cache/qt-$qt_version-windows-static-$qt_key
  gtest_version=$(host_gtest_version)
  gtest_key=$({
    echo "$gtest_version"
    cat cmake/mingw-w64.cmake
    echo "$compiler"
  } | sha256sum | cut -c1-12)
  gtest_prefix=$cache/googletest-$gtest_version-windows-$gtest_key
}

# The Qt source stays in the cache beside its build: the release's notices
# are taken from it, and the release carries it.
cross_builds() {
  fetch_qt_source "$cache" "$qt_version"
  # The release carries the source package itself, the .dsc and its tarballs.
  fetch_qt_debian_source "$cache" "$qt_version"
  build_static_qt "$cache" "$qt_version" "$qt_prefix" "$jobs" Windows cmake/mingw-w64.cmake "${qt_configure[@]}" --
  build_gtest "$gtest_prefix" "$jobs" Windows "$root/cmake/mingw-w64.cmake"
}

# buffon.exe and its tests, with the "windows" preset (cmake/mingw-w64.cmake).
build_exe() {
  step "building buffon.exe and its tests"
  export BUFFON_WINDOWS_QT=$qt_prefix BUFFON_WINDOWS_GTEST=$gtest_prefix BUFFON_WINDOWS_QT_SOURCE=$qt_src
  quiet_step "configuring build-windows/" cmake --preset windows
  cmake --build --preset windows --parallel "$jobs"
}

app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  stop_xvfb
  WINEPREFIX=$wine_prefix timeout 60 "$wineserver" -k 2>/dev/null
  true
}
trap cleanup EXIT

# A virtual X screen for the windows platform's tests and the program itself,
# and Wine on it. The prefix is made on first use (see wine-run.sh), and Wine's
# desktop process is started on that screen: started with no display, the
# desktop would have no window driver, and a test creating a window while it
# is still up would fail; so a server left from an earlier run, and its
# desktop, are ended first. Then one Wine server for the whole run, started
# before the tests: a server that a test started would keep ctest's output
# pipe open, and ctest would wait.
start_wine() {
  # Large enough for the window at every zoom, which never grows past its screen.
  start_xvfb 3600x2700
  export DISPLAY=$display
  WINEPREFIX=$wine_prefix timeout 60 "$wineserver" -k 2>/dev/null || true
  scripts/wine-run.sh "$wine_prefix" cmd /c exit 0
  WINEPREFIX=$wine_prefix "$wineserver" -p </dev/null >/dev/null 2>&1 || true
}

# Every test of the Windows build runs under Wine: the core tests, the
# window's tests on the offscreen platform and again on the windows platform,
# a crash that must end its program at once, the exe's imports and resources,
# and the release cpack makes. Some tests are Linux's own and are not part of
# it: install and debian_package check the installation into Linux's folders
# and the Debian package; atspi and orca use AT-SPI, the screen-reader
# interface of Linux desktops; no_display, scale_factor, clipboard_paste and
# clean_close start the program on X11; LayoutTest_no_system_fonts empties
# fontconfig's configuration.
test_under_wine() {
  step "tests under Wine"
  echo "not built for Windows, being Linux's own: install, debian_package, atspi, orca, no_display," \
    "scale_factor, clipboard_paste, clean_close, buffon_ui_LayoutTest_no_system_fonts"
  start_wine
  local start=$SECONDS
  timeout 1800 ctest --preset windows --parallel "$jobs"
  echo "tests under Wine: $((SECONDS - start)) s"
}

# The zip and the source archive beside it, as cpack makes them (see
# packaging/windows/zip.cmake); windows_release has checked what they hold.
# Sets version and name.
make_release() {
  step "release zip"
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
  name=buffon-$version-windows-x86_64
  quiet_step "packing the release with cpack" cpack --config build-windows/CPackConfig.cmake -B build-windows
  unzip -l "build-windows/$name.zip"
}

# Starts buffon.exe from the zip under Wine on the X screen and checks a
# screenshot of its finished first drop, with the screenshot's camera and
# its check from the normal build.
start_zip_under_wine() {
  step "buffon.exe from the zip under Wine"
  quiet_step "configuring build/" cmake --preset default
  quiet_step "building the screenshot's camera and its check" \
    cmake --build --preset default --parallel "$jobs" --target grab_screen check_first_drop
  rm -rf build-windows/unzipped
  unzip -q "build-windows/$name.zip" -d build-windows/unzipped
  BUFFON_WINE_SECONDS=180 scripts/wine-run.sh "$wine_prefix" "build-windows/unzipped/$name/buffon.exe" &
  app=$!
  # Waits for the first drop to finish: at most two minutes.
  local shot=build-windows/screen.png finished=
  for _ in $(seq 60); do
    sleep 2
    kill -0 "$app" 2>/dev/null || { echo "buffon.exe ended before its first drop was seen"; exit 1; }
    build/tools/grab_screen "$shot"
    if QT_QPA_PLATFORM=offscreen build/tools/check_first_drop "$shot" build-windows/screenshot.png \
      >build-windows/check.log 2>&1; then
      finished=yes
      break
    fi
  done
  cat build-windows/check.log
  [ -n "$finished" ] || { echo "buffon.exe under Wine: the window's first drop was not seen in two minutes"; exit 1; }
  echo "buffon.exe under Wine: window, grid, needles and result text seen; build-windows/screenshot.png"
  echo "release: build-windows/$name.zip, its source archive in source/"
}

check_license
install_packages
name_cached_builds
in_cache_lock "$cache" cross_builds
build_exe
test_under_wine
make_release
# The console twin at a command prompt.
check_console_twin_at_prompt
# The MSI beside the zip.
show_installer
start_zip_under_wine
# The release's sources and checksums, and its rebuild from its source.
release_qt_source
rebuild_from_source_archive
release_checksums
