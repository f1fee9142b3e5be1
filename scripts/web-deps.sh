#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and libopenmpt) with emscripten
# from Debian's source packages into build-web/deps/, once per source version,
# toolchain and the flags this script gives them (its own text is part of the key). A
# copy is kept in ~/.cache/tessaravine/web-deps/ so that other clones reuse it.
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
flags="-O2 -fexceptions"

candidate() { apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }
key="sdl2-$(candidate libsdl2-dev)_openmpt-$(candidate libopenmpt-dev)"
key+="_emscripten-$(dpkg-query -W -f='${Version}' emscripten)_script-$(sha1sum "$0" | cut -c1-12)"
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

# SDL's own CMake knows Emscripten (no threads there by default).
build_sdl2() {
  fetch_source libsdl2
  local src; src=$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  cmake -S "$src" -B "$deps/src/sdl2-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$deps/src/sdl2-build" -j "$jobs" >/dev/null
  cmake --install "$deps/src/sdl2-build" >/dev/null
  # Its config.sub knows the wasm32-unknown-emscripten host; libopenmpt's older one does not.
  cp "$src/build-scripts/config.sub" "$deps/src/config.sub"
}

# The autotools release; our modules need none of the optional codecs.
build_openmpt() {
  fetch_source libopenmpt
  local src; src=$(find "$deps/src" -maxdepth 1 -type d -name 'libopenmpt-*' | head -1)
  cp "$deps/src/config.sub" "$src/build-aux/config.sub"
  mkdir -p "$deps/src/openmpt-build"
  (cd "$deps/src/openmpt-build" &&
    CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS=-fexceptions emconfigure "$src/configure" \
      --host=wasm32-unknown-emscripten --prefix="$prefix" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
      --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sdl2 --without-sndfile \
      --without-flac >/dev/null &&
    emmake make -j "$jobs" >/dev/null && make install >/dev/null)
}

start=$SECONDS
for lib in sdl2 openmpt; do
  t=$SECONDS
  "build_$lib"
  echo "web deps: $lib built in $((SECONDS - t)) s"
done
rm -rf "$deps/src"
echo "$key" >"$deps/key"
mkdir -p "$(dirname "$cache")" && rm -rf "$cache.tmp" && cp -a "$deps" "$cache.tmp" && mv "$cache.tmp" "$cache"
echo "web deps: built in $((SECONDS - start)) s"
