# Sourced by wasm.sh: Debian's emscripten made usable by Qt's build.
#
# use_emscripten CACHE: Qt's configure looks for an emsdk folder; one is made
# anew in CACHE, a .emscripten file naming upstream/emscripten, which links to
# Debian's emscripten and its tools. Exports EMSDK, and NODE_PATH, where
# emscripten's tools find their JavaScript modules (acorn among them).
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

use_emscripten() {
  local emsdk=$1/emsdk entry tool
  export NODE_PATH=/usr/share/nodejs
  rm -rf "$emsdk"
  mkdir -p "$emsdk/upstream/emscripten"
  echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$emsdk/.emscripten"
  for entry in /usr/share/emscripten/* /usr/share/emscripten/.emscripten; do
    ln -s "$entry" "$emsdk/upstream/emscripten/$(basename "$entry")"
  done
  for tool in emcc em++ emar emranlib emcmake emconfigure emmake emsize emstrip; do
    [ -e "/usr/bin/$tool" ] && ln -sf "/usr/bin/$tool" "$emsdk/upstream/emscripten/$tool"
  done
  export EMSDK=$emsdk
}

# The compiler's version line, which names the cached builds made with it.
# sed reads the whole text: head would leave after the first line, and
# emcc, still writing, would fail on the closed pipe.
emscripten_version() { emcc --version | sed -n 1p; }
