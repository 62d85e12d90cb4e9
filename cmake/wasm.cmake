# Builds for WebAssembly with Debian's emscripten: its own CMake platform
# file, and the libraries built for WebAssembly (the static Qt, GoogleTest)
# found through CMAKE_PREFIX_PATH, each of whose folders becomes a search
# root too, so that nothing of the Linux host's /usr is taken.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
# The tests run under node. emscripten 3.1.6 loads the .wasm with fetch()
# where there is one, and node's fetch takes no file path: without it, it
# reads the file.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
