# The Windows release that `cpack` makes of this build: a zip,
# buffon-VERSION-windows-x86_64.zip, whose one folder of that name holds the
# stripped exe, its license, a readme, the notices of the code and the font
# built into the exe, the font's license, and in source/ the program's source
# archive (source.cmake); every text with Windows' line ends, every file with
# the release's time. Included from packaging/package.cmake.
set(BUFFON_WINDOWS_QT_SOURCE "" CACHE PATH
    "Debian's qt6-base source that the static Qt was built from (scripts/windows.sh fetches it)")
# The notices and the readme name what the exe holds, from the Debian source
# it was built from: its version is the top entry of that source's changelog.
set(qt_changelog ${BUFFON_WINDOWS_QT_SOURCE}/debian/changelog)
if(NOT EXISTS ${qt_changelog})
  message(FATAL_ERROR "BUFFON_WINDOWS_QT_SOURCE names no Debian qt6-base source (no ${qt_changelog}): "
                      "the release's notices come from it")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qt_changelog})
file(STRINGS ${qt_changelog} qt_changelog_head LIMIT_COUNT 1)
if(NOT qt_changelog_head MATCHES "^qt6-base \\(([^)]+)\\) ")
  message(FATAL_ERROR "${qt_changelog}: no version in its first line")
endif()
set(BUFFON_QT_DEBIAN_VERSION ${CMAKE_MATCH_1})
# The files of Debian's source package that the release folder carries beside
# the zip (scripts/windows.sh copies them there): the .dsc, and the tarballs
# it lists, named as Debian names them.
string(REGEX REPLACE "^[0-9]+:" "" qt_debian_file_version ${BUFFON_QT_DEBIAN_VERSION})
string(REGEX REPLACE "-[^-]+$" "" qt_upstream_version ${qt_debian_file_version})
set(BUFFON_QT_DSC qt6-base_${qt_debian_file_version}.dsc)
set(BUFFON_QT_ORIG qt6-base_${qt_upstream_version}.orig.tar.xz)
set(BUFFON_QT_DEBIAN_TARBALL qt6-base_${qt_debian_file_version}.debian.tar.xz)

set(release_dir ${PROJECT_BINARY_DIR}/packaging)
include(${CMAKE_CURRENT_LIST_DIR}/source.cmake)
# The texts with Windows' line ends, as Notepad shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${release_dir}/README.txt @ONLY NEWLINE_STYLE WIN32)
set(font_copyright /usr/share/doc/fonts-liberation2/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_copyright})
file(READ ${font_copyright} font_license)
string(REPLACE "\n" "\r\n" font_license "${font_license}")
file(WRITE ${release_dir}/LIBERATION-FONTS-LICENSE.txt "${font_license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REPLACE "\n" "\r\n" license "${license}")
file(WRITE ${release_dir}/LICENSE.txt "${license}")
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

install(TARGETS buffon RUNTIME DESTINATION .)
install(TARGETS buffon-cli RUNTIME DESTINATION .)
install(FILES ${release_dir}/LICENSE.txt ${release_dir}/README.txt ${release_dir}/THIRD-PARTY-NOTICES.txt
              ${release_dir}/LIBERATION-FONTS-LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME buffon)
set(CPACK_PACKAGE_FILE_NAME buffon-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
include(CPack)
