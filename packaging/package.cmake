# The manual page, and the Debian package that `cpack -G DEB` makes of the
# installed files; for Windows, the release zip. Included from the top-level
# CMakeLists.txt.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/zip.cmake)
  return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)
set(debian_dir ${CMAKE_CURRENT_LIST_DIR}/debian)

# Manual pages and Debian's changelogs are installed compressed, without a
# time stamp in the gzip header.
set(compressed_dir ${PROJECT_BINARY_DIR}/packaging)
function(buffon_compressed_copy source name)
  add_custom_command(OUTPUT ${compressed_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed_dir}/${name}
    COMMAND gzip -9nf ${compressed_dir}/${name}
    DEPENDS ${source} VERBATIM)
endfunction()
buffon_compressed_copy(${CMAKE_CURRENT_LIST_DIR}/buffon.1 buffon.1)
buffon_compressed_copy(${debian_dir}/changelog changelog.Debian)
add_custom_target(buffon_compressed_docs ALL
  DEPENDS ${compressed_dir}/buffon.1.gz ${compressed_dir}/changelog.Debian.gz)
install(FILES ${compressed_dir}/buffon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's version and maintainer come from the top entry of its changelog.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian_dir}/changelog)
file(STRINGS ${debian_dir}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^buffon \\(([^-)]+)-([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: no version in its first line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})
file(STRINGS ${debian_dir}/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES "^ -- (.+ <[^>]+>)  ")
  message(FATAL_ERROR "packaging/debian/changelog: no maintainer in its first entry")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CMAKE_MATCH_1}")

set(CPACK_PACKAGE_NAME buffon)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "estimate pi by dropping needles on a ruled plane")
# The summary is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drops needles at random on a plane ruled with lines, counts the needles that
cross a line and turns the share of crossings into an estimate of pi, the
way Buffon did. The first thousand needles of a run are drawn one by one.
A second page charts the crossings per needle angle against the sine curve,
with a table of the counts and a second estimate of pi.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: the libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The copyright file's first line names the machine-readable format it is
# written in, by that format's address: taken as it stands from dpkg's own
# copyright file on this machine, which is written in the same format.
file(STRINGS /usr/share/doc/dpkg/copyright debian_copyright_format REGEX "^Format: .*copyright-format/1\\.0" LIMIT_COUNT 1)
if(NOT debian_copyright_format)
  message(FATAL_ERROR "/usr/share/doc/dpkg/copyright names no copyright format: the package's copyright needs it")
endif()
# The program carries Liberation Sans, built in from Debian's
# fonts-liberation2: its copyright and license, as that package states them.
set(liberation_copyright_file /usr/share/doc/fonts-liberation2/copyright)
file(READ ${liberation_copyright_file} liberation_text)
string(FIND "${liberation_text}" "\nFiles: *\n" liberation_start)
if(liberation_start LESS 0)
  message(FATAL_ERROR "${liberation_copyright_file} has no paragraph for its fonts: the package's copyright needs it")
endif()
math(EXPR liberation_start "${liberation_start} + 10")
string(SUBSTRING "${liberation_text}" ${liberation_start} -1 liberation_text)
string(FIND "${liberation_text}" "\n\n" liberation_end)
string(SUBSTRING "${liberation_text}" 0 ${liberation_end} liberation_paragraph)
set(liberation_copyright "Files: src/ui/fonts.qrc.in
Comment: The program carries Liberation Sans, regular and bold, built in from
 Debian's fonts-liberation2, whose copyright and license follow.
${liberation_paragraph}")
configure_file(${debian_dir}/copyright.in ${compressed_dir}/copyright @ONLY)
# The Debian-only files, copyright and changelog, go into the package alone.
configure_file(${debian_dir}/doc_files.cmake.in ${PROJECT_BINARY_DIR}/packaging/debian_doc_files.cmake @ONLY)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_BINARY_DIR}/packaging/debian_doc_files.cmake)
include(CPack)
