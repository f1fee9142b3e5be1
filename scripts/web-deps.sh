#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and libopenmpt) with emscripten
# from Debian's source packages into build-web/deps/, once per source version,
# toolchain and flags (this script, cmake/web-deps/ and the toolchain file are part
# of the key). A copy is kept in ~/.cache/tessaravine/web-deps/ for other clones.
# Usage: scripts/web-deps.sh [DEPS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$(realpath -m "${1:-build-web/deps}")
toolchain=$PWD/cmake/emscripten.cmake
jobs=${JOBS:-2}
export NODE_PATH=/usr/share/nodejs  # emcc's own JavaScript needs Debian's node modules
# Debian's Python, the one emscripten is packaged for (and no version manager's shim per call).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
# Every object is built with exception support: a bad module must throw, not abort.
flags="-fexceptions"

candidate() { apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }
key="sdl2-$(candidate libsdl2-dev)_openmpt-$(candidate libopenmpt-dev)"
key+="_emscripten-$(dpkg-query -W -f='${Version}' emscripten)"
key+="_script-$(cat "$0" cmake/web-deps/CMakeLists.txt cmake/emscripten.cmake | sha1sum | cut -c1-12)"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tessaravine/web-deps/$key

if [ "$(cat "$deps/key" 2>/dev/null)" = "$key" ]; then
  echo "web deps: up to date in $deps"; exit 0
fi
if [ -f "$cache/key" ]; then
  echo "web deps: copying from $cache"
  rm -rf "$deps"; mkdir -p "$(dirname "$deps")"; cp -a "$cache" "$deps"; exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/src"
prefix=$deps

# Debian's source packages through an apt configuration of our own: the system's
# sources and lists stay as they are.
fetch_source() {  # package
  local apt=$deps/src/apt
  if [ ! -d "$apt/lists" ]; then
    mkdir -p "$apt/sources" "$apt/lists/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"$apt/sources/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/sources/system.list"
    fi
    apt-get -qq -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
      -o Dir::State::Lists="$apt/lists" update
  fi
  (cd "$deps/src" && apt-get -qq -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
      -o Dir::State::Lists="$apt/lists" source "$1" >/dev/null)
}

# Both libraries in one project of ours (cmake/web-deps/): no configure checks, each
# of which would be a compiler run of a second or more under emscripten.
build_libraries() {
  fetch_source libsdl2
  fetch_source libopenmpt
  local sdl openmpt launcher=()
  sdl=$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  openmpt=$(find "$deps/src" -maxdepth 1 -type d -name 'libopenmpt-*' | head -1)
  [ -n "$sdl" ] && [ -n "$openmpt" ] || { echo "web deps: the source packages did not unpack" >&2; exit 1; }
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S cmake/web-deps -B "$deps/src/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS="$flags" -DSDL2_SOURCE="$sdl" -DOPENMPT_SOURCE="$openmpt" "${launcher[@]}" >/dev/null
  cmake --build "$deps/src/build" -j "$jobs" >"$deps/src/build.log" 2>&1 ||
    { tail -40 "$deps/src/build.log" >&2; echo "web deps: the build failed" >&2; exit 1; }
  cmake --install "$deps/src/build" >/dev/null
}

start=$SECONDS
build_libraries
rm -rf "$deps/src"
echo "$key" >"$deps/key"
mkdir -p "$(dirname "$cache")" && rm -rf "$cache.tmp" && cp -a "$deps" "$cache.tmp" && mv "$cache.tmp" "$cache"
echo "web deps: built in $((SECONDS - start)) s"
