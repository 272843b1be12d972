#!/bin/sh
# Builds the browser site (page, script, WebAssembly, font) with Debian's
# emscripten into DIR/site; prints that folder. Usage: tools/build_web.sh [DIR]
dir=${1:-build-web}
here=$(dirname "$0")
missing=""
command -v em++ >/dev/null 2>&1 || missing="$missing emscripten"
[ -f /usr/share/consolefonts/default8x16.psf.gz ] || missing="$missing console-data"
if [ -n "$missing" ]; then
  echo "q4edit: the browser site needs the Debian packages:$missing" >&2
  echo "q4edit: install them with: apt-get install$missing" >&2
  exit 1
fi
# Debian's emscripten loads acorn and its other helpers from Debian's node
# modules, which a node installed elsewhere would not find by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Optimised for size: the page loads the WebAssembly over the network, and the
# editor waits for keys far more than it computes.
if ! grep -qx 'CMAKE_BUILD_TYPE:STRING=MinSizeRel' "$dir/CMakeCache.txt" 2>/dev/null; then
  generator=""
  [ -f "$dir/CMakeCache.txt" ] || ! command -v ninja >/dev/null 2>&1 || generator="-G Ninja"
  emcmake cmake -S "$here/.." -B "$dir" $generator -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null ||
    exit 1
fi
cmake --build "$dir" -j "${JOBS:-2}" >&2 || exit 1
echo "$dir/site"
