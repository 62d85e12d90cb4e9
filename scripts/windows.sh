#!/usr/bin/env bash
# Builds buffon.exe for 64-bit Windows on this Debian machine, from Debian's
# packages alone, tests it under Wine and packs the release zip into
# build-windows/.
#
# 1. Installs the MinGW-w64 cross compilers (posix thread model), Wine, Xvfb
#    and the host Qt, never upgrading what is already installed.
# 2. Fetches Debian's qt6-base source of the installed host Qt's version and
#    cross-builds a static Qt from it into a cache outside the clone
#    (${XDG_CACHE_HOME:-~/.cache}/buffon/), in a folder named after the Qt
#    version and a digest of the configure switches, the toolchain file and
#    the compiler; a later run finds it there and builds nothing of Qt.
#    The switches, and why each is there:
#      -static -release      one self-contained exe; no debug Qt is needed.
#      -qt-host-path /usr    moc, rcc, uic and the other build tools come from
#                            Debian's Qt of the same version (QT_HOST_PATH_CMAKE_DIR
#                            points at its CMake folder).
#      -nomake examples/tests, -no-dbus, -no-opengl, -no-feature-network, -sql,
#      -printsupport, -concurrent, -xml
#                            build only Core, Gui, Widgets and Test, which is all
#                            the program and its tests use. The windows, offscreen
#                            and minimal platform plugins come with Gui.
#      -no-feature-tabletevent     Debian's source lacks src/3rdparty/wintab.
#      -no-feature-direct2d        the windows platform plugin draws the window;
#                            the Direct2D one is not needed.
#      -no-feature-directwrite3    with Direct2D off, Qt 6.4.2 leaves the
#                            DirectWrite font database out of the build while the
#                            windows plugin still uses it with DirectWrite 3 on;
#                            off, the plugin uses its GDI font database.
#      -no-feature-androiddeployqt, -no-feature-qmake
#                            Debian's cross patch builds androiddeployqt even when
#                            cross-compiling; neither tool is of use here.
#      -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
#                            Qt's own copies: the MinGW sysroot has none of them.
#                            FreeType is for the offscreen plugin the tests use.
#      -no-libjpeg -no-zstd -no-icu   nothing here reads JPEG or zstd; without
#                            ICU (not in the sysroot) Qt uses its own locale data.
# 3. Cross-builds GoogleTest from /usr/src/googletest (libgtest-dev) into the
#    same cache, then buffon.exe and its tests with the "windows" preset
#    (cmake/mingw-w64.cmake), and checks that the exe imports only Windows'
#    own DLLs and carries its icon and version.
# 4. Runs every test under Wine (scripts/wine-run.sh), with one Wine server
#    for the whole run and a virtual X screen: the core tests, the window's
#    tests on the offscreen platform and again on the windows platform, and a
#    crash that must end its program at once.
# 5. Packs buffon-VERSION-windows-x86_64.zip (the stripped exe, LICENSE from
#    the clone's root, a short readme), starts the exe from it under Wine on
#    the X screen, and checks a screenshot of its finished first drop.
# Every Wine step runs under a time limit.
#
# BUFFON_JOBS sets the build jobs (the number of cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${BUFFON_JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/buffon
triple=x86_64-w64-mingw32
mkdir -p "$cache"

. scripts/lib/steps.sh
. scripts/lib/xvfb.sh
. scripts/lib/cross_builds.sh

# The zip carries the license; without it there is no release to make.
[ -f LICENSE ] || { echo "LICENSE is missing at the root of the clone: the release zip carries it" >&2; exit 1; }

# --- packages --------------------------------------------------------------
step "packages"
scripts/install-deps.sh g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  wine64 fonts-wine dpkg-dev xz-utils zip unzip

# --- Debian's qt6-base source ----------------------------------------------
qt_version=$(host_qt_version)
qt_src=$(qt_source_folder "$cache" "$qt_version")

# --- the static Qt for Windows ---------------------------------------------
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
qt_key=$({
  printf '%s\n' "$qt_version" "${qt_configure[@]}"
  cat cmake/mingw-w64.cmake
  $triple-g++-posix --version | head -n 1
} | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-windows-static-$qt_key

# --- GoogleTest for Windows ------------------------------------------------
gtest_version=$(host_gtest_version)
gtest_key=$({
  echo "$gtest_version"
  cat cmake/mingw-w64.cmake
  $triple-g++-posix --version | head -n 1
} | sha256sum | cut -c1-12)
gtest_prefix=$cache/googletest-$gtest_version-windows-$gtest_key

cross_builds() {
  build_static_qt "$cache" "$qt_version" "$qt_prefix" "$jobs" Windows cmake/mingw-w64.cmake "${qt_configure[@]}" --
  build_gtest "$gtest_prefix" "$jobs" Windows "$root/cmake/mingw-w64.cmake"
}
in_cache_lock "$cache" cross_builds

# --- buffon.exe and its tests ----------------------------------------------
step "building buffon.exe and its tests"
export BUFFON_WINDOWS_QT=$qt_prefix BUFFON_WINDOWS_GTEST=$gtest_prefix
quiet_step "configuring build-windows/" cmake --preset windows
cmake --build --preset windows --parallel "$jobs"
exe=build-windows/src/buffon.exe

step "checking buffon.exe"
# Only DLLs that come with Windows 10 itself (Qt 6's oldest): no C++ runtime,
# libgcc, winpthreads or Qt DLL beside the exe.
windows_dlls=(advapi32.dll authz.dll comdlg32.dll d3d9.dll d3d11.dll dwmapi.dll dwrite.dll dxgi.dll
  gdi32.dll imm32.dll kernel32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll shcore.dll
  shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll
  wtsapi32.dll)
imports=$($triple-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
[ -n "$imports" ] || { echo "no import table read from $exe"; exit 1; }
for dll in $imports; do
  case " ${windows_dlls[*]} " in *" $dll "*) continue ;; esac
  case $dll in api-ms-win-core-*.dll) continue ;; esac # Windows' API sets
  echo "buffon.exe needs $dll, which Windows does not ship"
  exit 1
done
echo "imports only Windows' own DLLs:" $imports
# The icon and the version in the exe's resources.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
resources=$($triple-windres -i "$exe" -O rc 2>/dev/null)
grep -q 'RT_GROUP_ICON' <<<"$resources" || { echo "buffon.exe has no icon resource"; exit 1; }
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" ||
  { echo "buffon.exe has no version resource of $version"; exit 1; }
grep -q 'VALUE "LegalCopyright", "Copyright' <<<"$resources" || { echo "buffon.exe's version has no LegalCopyright"; exit 1; }
# The application manifest, resource 1 of type 24 (RT_MANIFEST), and what it
# says: Windows 10 and 11 supported, per-monitor DPI awareness v2, long paths.
manifest=$(sed -n '/RT_MANIFEST/,/^END/p' <<<"$resources")
for claim in '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2<' '<longPathAware' '>true/pm<'; do
  grep -qF -- "$claim" <<<"$manifest" || { echo "buffon.exe has no manifest saying $claim"; exit 1; }
done
# The PE header: OS and subsystem version 6.2 or later (the default is 4.0).
header=$($triple-objdump -p "$exe")
for field in MajorOSystemVersion MajorSubsystemVersion; do
  major=$(sed -n "s/^$field[[:space:]]*//p" <<<"$header")
  [ "${major:-0}" -ge 6 ] || { echo "buffon.exe's PE header says $field $major, not 6"; exit 1; }
done
echo "has its icon, version $version with its copyright, its manifest, and PE header version 6.2"

# --- tests under Wine ------------------------------------------------------
# Every test of the Windows build runs under Wine. Some tests are Linux's own
# and are not part of it: install and debian_package check the installation
# into Linux's folders and the Debian package; atspi and orca use AT-SPI, the
# screen-reader interface of Linux desktops; no_display, scale_factor and
# clipboard_paste start the program on X11; LayoutTest_no_system_fonts
# empties fontconfig's configuration.
step "tests under Wine"
echo "not built for Windows, being Linux's own: install, debian_package, atspi, orca, no_display," \
  "scale_factor, clipboard_paste, buffon_ui_LayoutTest_no_system_fonts"
wine_prefix=$root/build-windows/wine
wineserver=/usr/lib/wine/wineserver64
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  stop_xvfb
  WINEPREFIX=$wine_prefix timeout 60 "$wineserver" -k 2>/dev/null
  true
}
trap cleanup EXIT
# A virtual X screen, on a display number that is free, for the windows
# platform's tests and the program itself.
start_xvfb
export DISPLAY=$display

# Makes the prefix on first use (see wine-run.sh), and starts Wine's desktop
# process on that screen. Started with no display, the desktop would have no
# window driver, and a test creating a window while it is still up would fail;
# so a server left from an earlier run, and its desktop, are ended first.
WINEPREFIX=$wine_prefix timeout 60 "$wineserver" -k 2>/dev/null || true
scripts/wine-run.sh "$wine_prefix" cmd /c exit 0
# One Wine server for the whole run, started before the tests: a server that
# a test started would keep ctest's output pipe open, and ctest would wait.
WINEPREFIX=$wine_prefix "$wineserver" -p </dev/null >/dev/null 2>&1 || true

start=$SECONDS
timeout 1800 ctest --preset windows --parallel "$jobs"
echo "tests under Wine: $((SECONDS - start)) s"

# --- the release zip -------------------------------------------------------
step "release zip"
name=buffon-$version-windows-x86_64
stage=build-windows/zip/$name
rm -rf build-windows/zip "build-windows/$name.zip"
mkdir -p "$stage"
$triple-strip -o "$stage/buffon.exe" "$exe"
cp LICENSE "$stage/LICENSE.txt"
# What the exe holds besides buffon's own code, with each part's license and
# notice, from the Debian sources the build used; and the font's license.
fetch_qt_source "$cache" "$qt_version"
python3 scripts/third_party_notices.py "$qt_src" "$qt_version" "$stage/THIRD-PARTY-NOTICES.txt"
sed 's/$/\r/' /usr/share/doc/fonts-liberation2/copyright >"$stage/LIBERATION-FONTS-LICENSE.txt"
# The exact source: buffon's own, as an archive beside the zip, and Debian's
# qt6-base source package of the version built.
source_archive=buffon-$version-source.tar.gz
git archive --format=tar.gz --prefix="buffon-$version/" -o "build-windows/$source_archive" HEAD
{
  cat build-windows/README.txt
  printf '\r\nSource\r\n\r\n'
  printf 'The source of this program is %s, released beside this zip (made\r\n' "$source_archive"
  printf 'from the same commit). The Qt in buffon.exe was built from Debian'"'"'s\r\n'
  printf 'qt6-base source package, version %s, which Debian keeps in its\r\n' "$qt_version"
  printf 'archive (apt-get source qt6-base=%s). THIRD-PARTY-NOTICES.txt lists\r\n' "$qt_version"
  printf 'every part of Qt in the program with its license and notice, and\r\n'
  printf 'LIBERATION-FONTS-LICENSE.txt is the license of the built-in font.\r\n'
} >"$stage/README.txt"
(cd build-windows/zip && zip -q -X -r "../$name.zip" "$name")
unzip -l "build-windows/$name.zip"
for file in buffon.exe LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt LIBERATION-FONTS-LICENSE.txt; do
  unzip -l "build-windows/$name.zip" "$name/$file" >/dev/null || { echo "the zip lacks $file"; exit 1; }
done
for part in "Qt $qt_version" FreeType HarfBuzz PCRE2 LibPNG zlib Liberation; do
  grep -qi "${part%% *}" "$stage/THIRD-PARTY-NOTICES.txt" || { echo "THIRD-PARTY-NOTICES.txt names no $part"; exit 1; }
done
tar -tzf "build-windows/$source_archive" "buffon-$version/LICENSE" >/dev/null ||
  { echo "the source archive lacks LICENSE"; exit 1; }
echo "zip: the exe, its license, the third-party notices, the font's license; source: build-windows/$source_archive"

# --- buffon.exe from the zip, started under Wine ---------------------------
step "buffon.exe from the zip under Wine"
# The screenshot's camera and its check are Linux programs of the normal build.
quiet_step "configuring build/" cmake --preset default
quiet_step "building the screenshot's camera and its check" \
  cmake --build --preset default --parallel "$jobs" --target grab_screen check_first_drop
rm -rf build-windows/unzipped
unzip -q "build-windows/$name.zip" -d build-windows/unzipped
BUFFON_WINE_SECONDS=180 scripts/wine-run.sh "$wine_prefix" "build-windows/unzipped/$name/buffon.exe" &
app=$!
# Waits for the first drop to finish: at most two minutes.
shot=build-windows/screen.png
finished=
for _ in $(seq 60); do
  sleep 2
  kill -0 "$app" 2>/dev/null || { echo "buffon.exe ended before its first drop was seen"; exit 1; }
  build/tools/grab_screen "$shot"
  if QT_QPA_PLATFORM=offscreen build/tools/check_first_drop "$shot" build-windows/screenshot.png >build-windows/check.log 2>&1; then
    finished=yes
    break
  fi
done
cat build-windows/check.log
[ -n "$finished" ] || { echo "buffon.exe under Wine: the window's first drop was not seen in two minutes"; exit 1; }
echo "buffon.exe under Wine: window, grid, needles and result text seen; build-windows/screenshot.png"
echo "release: build-windows/$name.zip and build-windows/$source_archive"
