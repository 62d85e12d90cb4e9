# The files an installation of buffon puts under its prefix, relative to it:
# the program, its manual page, desktop entry, AppStream metadata and icons.
# Sourced by the checks of an installation and of the Debian package.
id=org.buffon.Buffon
installed_files=(
  bin/buffon
  share/man/man1/buffon.1.gz
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 24 32 48 64 128 256; do installed_files+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
