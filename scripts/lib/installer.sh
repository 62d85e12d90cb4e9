# Sourced by scripts/windows.sh: the installer that cpack made beside the zip
# (packaging/windows/msi.cmake), and what it holds; windows_msi has installed,
# started and removed it under Wine.
show_installer() {
  step "installer"
  local msi=build-windows/$name.msi
  [ -f "$msi" ] || { echo "cpack made no $msi" >&2; exit 1; }
  msiinfo export "$msi" File | tr -d '\r' | tail -n +4 | cut -f3,4
  echo "installer: $msi"
}
