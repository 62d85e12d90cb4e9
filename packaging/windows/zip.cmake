# The Windows release that `cpack` makes of this build: a zip,
# buffon-VERSION-windows-x86_64.zip, whose one folder of that name holds the
# stripped exe, its license, a readme, the notices of the code and the font
# built into the exe and the font's license; and beside the zip, the source of
# the commit built. Included from packaging/package.cmake.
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
set(BUFFON_SOURCE_ARCHIVE buffon-${PROJECT_VERSION}-source.tar.gz)

set(release_dir ${PROJECT_BINARY_DIR}/packaging)
# The texts with Windows' line ends, as Notepad shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${release_dir}/README.txt @ONLY NEWLINE_STYLE WIN32)
set(font_copyright /usr/share/doc/fonts-liberation2/copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_copyright})
file(READ ${font_copyright} font_license)
string(REPLACE "\n" "\r\n" font_license "${font_license}")
file(WRITE ${release_dir}/LIBERATION-FONTS-LICENSE.txt "${font_license}")
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

install(TARGETS buffon RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${release_dir}/README.txt ${release_dir}/THIRD-PARTY-NOTICES.txt
              ${release_dir}/LIBERATION-FONTS-LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME buffon)
set(CPACK_PACKAGE_FILE_NAME buffon-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/source_archive.cmake.in ${release_dir}/source_archive.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${release_dir}/source_archive.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
include(CPack)
