# Run at build time (see source.cmake): packs the source into ARCHIVE under
# PREFIX/, with the SOURCE_FILES list and the SOURCE_DATE_EPOCH time that a
# build from the archive, without git, reads instead of git. Each file's
# time is EPOCH, its owner root, its mode 644 or 755; files go in the list's
# order and gzip writes no name or time: the same source gives the same
# archive, in a clone or from an archive.
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
  # git quotes a name with unusual characters, which tar would not find.
  if(listed MATCHES "(^|\n)\"")
    message(FATAL_ERROR "a tracked file's name needs quoting; the source archive takes plain names only")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set(files "")
  foreach(file IN LISTS listed)
    # A tracked file removed from the work tree is not part of what is built.
    if(EXISTS ${SOURCE_DIR}/${file})
      list(APPEND files ${file})
    endif()
  endforeach()
elseif(EXISTS ${SOURCE_DIR}/SOURCE_FILES)
  file(STRINGS ${SOURCE_DIR}/SOURCE_FILES files)
else()
  message(FATAL_ERROR "${SOURCE_DIR} is neither a git clone nor a source archive (no SOURCE_FILES)")
endif()
list(SORT files)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
list(JOIN files "\n" list_text)
file(WRITE ${WORK_DIR}/SOURCE_FILES "${list_text}\n")
file(WRITE ${WORK_DIR}/SOURCE_DATE_EPOCH "${EPOCH}\n")
set(tar_options --format=gnu --mtime=@${EPOCH} --owner=0 --group=0 --numeric-owner --mode=a=rX,u+w
                --no-recursion --transform=s,^,${PREFIX}/,)
execute_process(
  COMMAND ${TAR} --create ${tar_options} -C ${SOURCE_DIR} --files-from=${WORK_DIR}/SOURCE_FILES
          -C ${WORK_DIR} SOURCE_FILES SOURCE_DATE_EPOCH
  COMMAND ${GZIP} -9n
  OUTPUT_FILE ${ARCHIVE}.new
  COMMAND_ERROR_IS_FATAL ANY)
# Left alone when unchanged, so that cpack's copy is not made anew for nothing.
file(COPY_FILE ${ARCHIVE}.new ${ARCHIVE} ONLY_IF_DIFFERENT)
file(REMOVE ${ARCHIVE}.new)
