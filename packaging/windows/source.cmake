# The release's time and its source archive. Included from zip.cmake.
#
# BUFFON_SOURCE_DATE_EPOCH is the one time the release is stamped with (the
# source archive's and the zip's file times, and the installer's), so that
# two builds of one source give the same bytes: SOURCE_DATE_EPOCH from the
# environment if set; else the date of the commit built, in a clone; else
# the date the source archive carries in its SOURCE_DATE_EPOCH file, for a
# build from that archive, which has no git.
set(source_epoch_file ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(BUFFON_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_program(BUFFON_GIT git REQUIRED)
  execute_process(COMMAND ${BUFFON_GIT} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE BUFFON_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  # A new commit gives a new date: configure again.
  execute_process(COMMAND ${BUFFON_GIT} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(EXISTS ${git_dir}/logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
  endif()
elseif(EXISTS ${source_epoch_file})
  file(STRINGS ${source_epoch_file} BUFFON_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
else()
  message(FATAL_ERROR "neither git nor ${source_epoch_file}: the release's time comes from one of them "
                      "(or set SOURCE_DATE_EPOCH)")
endif()
if(NOT BUFFON_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the release's time, \"${BUFFON_SOURCE_DATE_EPOCH}\", is not a number of seconds")
endif()
# The same time for the steps of windows.sh that pack more of the release.
file(WRITE ${release_dir}/SOURCE_DATE_EPOCH "${BUFFON_SOURCE_DATE_EPOCH}\n")

# The source archive, made at every build from the files of the source
# (git's tracked files in a clone, the list SOURCE_FILES carries in an
# archive) with fixed names, times, owners and modes, so that an archive
# built from an archive is the same file. It goes into the zip's source/.
set(BUFFON_SOURCE_ARCHIVE buffon-${PROJECT_VERSION}-source.tar.gz)
find_program(BUFFON_TAR tar REQUIRED)
find_program(BUFFON_GZIP gzip REQUIRED)
add_custom_target(buffon_source_archive ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${release_dir}/source-work
          -DARCHIVE=${release_dir}/${BUFFON_SOURCE_ARCHIVE} -DPREFIX=buffon-${PROJECT_VERSION}
          -DEPOCH=${BUFFON_SOURCE_DATE_EPOCH} -DGIT=${BUFFON_GIT} -DTAR=${BUFFON_TAR} -DGZIP=${BUFFON_GZIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/source_archive.cmake
  BYPRODUCTS ${release_dir}/${BUFFON_SOURCE_ARCHIVE}
  COMMENT "Packing the source archive" VERBATIM)
install(FILES ${release_dir}/${BUFFON_SOURCE_ARCHIVE} DESTINATION source)

# cpack takes the release's time for the header of the exe it strips and
# for every member of the zip (cpack_time.cmake).
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_time.cmake.in ${release_dir}/cpack_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${release_dir}/cpack_time.cmake)
