# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers of the
# posix thread model, whose runtime has std::thread and std::mutex (the win32
# model's has not). Used for the static Qt as well as for buffon itself.
#
# Libraries built for Windows (the static Qt, GoogleTest) are found through
# CMAKE_PREFIX_PATH; each of its folders becomes a search root too, so that
# nothing of the Linux host's /usr is taken for the Windows target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BUFFON_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BUFFON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BUFFON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BUFFON_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BUFFON_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
