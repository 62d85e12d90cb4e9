# THIRD-PARTY-NOTICES.txt, from what the linker put into buffon.exe: its link
# map names every archive member linked, so the notices name the parts of Qt,
# of its bundled libraries and of the toolchain's runtime that the exe holds,
# and no other. Included from zip.cmake.
set(BUFFON_LINK_MAP ${PROJECT_BINARY_DIR}/src/buffon.map)
target_link_options(buffon PRIVATE -Wl,-Map=${BUFFON_LINK_MAP})
find_program(BUFFON_PYTHON python3 REQUIRED)
add_custom_command(OUTPUT ${release_dir}/THIRD-PARTY-NOTICES.txt
  COMMAND ${BUFFON_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/third_party_notices.py ${BUFFON_WINDOWS_QT_SOURCE}
          ${BUFFON_QT_DEBIAN_VERSION} ${BUFFON_LINK_MAP} ${release_dir}/THIRD-PARTY-NOTICES.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/third_party_notices.py ${qt_changelog} ${font_copyright} buffon
  COMMENT "Writing the third-party notices of the Windows release" VERBATIM)
add_custom_target(buffon_third_party_notices ALL DEPENDS ${release_dir}/THIRD-PARTY-NOTICES.txt)
