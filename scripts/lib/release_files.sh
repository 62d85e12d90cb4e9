# Sourced by windows.sh: the release folder's files beside the zip (Qt's
# Debian source and the checksums) and the check that the zip's source
# archive rebuilds, without git, into the same exe and zip. Uses the
# variables windows.sh sets (root, cache, jobs, qt_version, qt_prefix,
# gtest_prefix, qt_src, version, name) and steps.sh and cross_builds.sh.

# The .dsc and the two tarballs of the Debian qt6-base source the static Qt
# was built from, copied beside the zip from the cache, each checked against
# the .dsc's checksums, and each named by the zip's README.txt.
release_qt_source() {
  step "Qt's Debian source beside the zip"
  local from dsc readme file sum size count=0
  from=$(qt_debian_source_folder "$cache" "$qt_version")
  [ -f "$from/.complete" ] || { echo "no Debian qt6-base source package in $from" >&2; exit 1; }
  dsc=qt6-base_${qt_version#*:}.dsc
  cp "$from/$dsc" build-windows/
  readme=$(unzip -p "build-windows/$name.zip" "$name/README.txt")
  grep -qF "$dsc" <<<"$readme" || { echo "the zip's README.txt does not name $dsc" >&2; exit 1; }
  while read -r sum size file; do
    cp "$from/$file" build-windows/
    echo "$sum  build-windows/$file" | sha256sum --quiet -c - ||
      { echo "$file is not the file $dsc names" >&2; exit 1; }
    [ "$(stat -c %s "build-windows/$file")" = "$size" ] || { echo "$file is not $size bytes, as $dsc says" >&2; exit 1; }
    grep -qF "$file" <<<"$readme" || { echo "the zip's README.txt does not name $file" >&2; exit 1; }
    count=$((count + 1))
  done < <(awk '/^Checksums-Sha256:/ { on = 1; next } on && /^ / { print $1, $2, $3; next } { on = 0 }' "$from/$dsc")
  [ "$count" -eq 2 ] || { echo "$dsc lists $count tarballs, not the orig and the debian one" >&2; exit 1; }
  echo "build-windows/$dsc and the $count tarballs it lists, checked against it"
}

# The files a user downloads: the zip, the installer when there is one, and
# Qt's source.
release_file_names() {
  (cd build-windows && ls "$name.zip" buffon-"$version"-*.msi qt6-base_* 2>/dev/null | LC_ALL=C sort)
}

# SHA256SUMS beside the release files, over every one of them, and checked.
release_checksums() {
  step "SHA256SUMS"
  local files
  mapfile -t files < <(release_file_names)
  (cd build-windows && sha256sum "${files[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
  cat build-windows/SHA256SUMS
}

# The zip's source archive, unpacked into a folder of its own outside the
# clone and built there the way windows.sh builds (the windows preset, then
# cpack), with a git that refuses to run first on the PATH: its exe, its
# zip and its MSI must be the first build's, byte for byte. The tests are not built
# again; the program is.
rebuild_from_source_archive() {
  step "a second build, from the zip's source archive, without git"
  local tmp unpacked start=$SECONDS
  tmp=$(mktemp -d)
  unzip -q -d "$tmp" "build-windows/$name.zip" "$name/source/buffon-$version-source.tar.gz"
  tar -xzf "$tmp/$name/source/buffon-$version-source.tar.gz" -C "$tmp"
  unpacked=$tmp/buffon-$version
  [ ! -e "$unpacked/.git" ] || { echo "the source archive holds a .git" >&2; exit 1; }
  mkdir "$tmp/no-git"
  printf '#!/bin/sh\necho "git run by a build from the source archive: $*" >&2\nexit 1\n' >"$tmp/no-git/git"
  chmod +x "$tmp/no-git/git"
  (
    cd "$unpacked"
    export PATH=$tmp/no-git:$PATH
    export BUFFON_WINDOWS_QT=$qt_prefix BUFFON_WINDOWS_GTEST=$gtest_prefix BUFFON_WINDOWS_QT_SOURCE=$qt_src
    quiet_step "configuring the second build" cmake --preset windows -DBUILD_TESTING=OFF
    quiet_step "building the second build" cmake --build --preset windows --parallel "$jobs"
    quiet_step "packing the second build" cpack --config build-windows/CPackConfig.cmake -B build-windows
  )
  cmp "$unpacked/build-windows/src/buffon.exe" build-windows/src/buffon.exe ||
    { echo "the exe built from the source archive differs from the first build's" >&2; exit 1; }
  cmp "$unpacked/build-windows/$name.zip" "build-windows/$name.zip" ||
    { echo "the zip built from the source archive differs from the first build's" >&2; exit 1; }
  cmp "$unpacked/build-windows/$name.msi" "build-windows/$name.msi" ||
    { echo "the MSI built from the source archive differs from the first build's" >&2; exit 1; }
  echo "the source archive builds without git into the same buffon.exe, $name.zip and .msi," \
    "byte for byte ($((SECONDS - start)) s)"
  rm -rf "$tmp"
}
