#!/usr/bin/env bash
# Cross-builds the libraries the Windows programs link (SDL2, libopenmpt, GoogleTest)
# from Debian's source packages into build-windows/deps/, once per source version and
# toolchain. A copy is kept in ~/.cache/tessaravine/ so that other clones reuse it.
# Usage: scripts/windows-deps.sh [DEPS_DIR]
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/.."
deps=$(realpath -m "${1:-build-windows/deps}")
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
jobs=${JOBS:-2}

candidate() { apt-cache policy "$1" | awk '/Candidate:/ {print $2}'; }
key="sdl2-$(candidate libsdl2-dev)_openmpt-$(candidate libopenmpt-dev)_gtest-$(candidate libgtest-dev)"
key+="_gcc-$($host-g++-posix -dumpfullversion)_mingw-$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
# How the libraries are configured lives in this script and the toolchain file: a change
# to either gives another key, so the libraries are built again.
key+="_script-$(cat "$self" "$toolchain" | sha256sum | cut -c1-16)"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tessaravine/windows-deps/$key

if [ "$(cat "$deps/key" 2>/dev/null)" = "$key" ]; then
  echo "windows deps: up to date in $deps"; exit 0
fi
if [ -f "$cache/key" ]; then
  echo "windows deps: copying from $cache"
  rm -rf "$deps"; mkdir -p "$(dirname "$deps")"; cp -a "$cache" "$deps"; exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/src"
prefix=$deps
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# logged NAME COMMAND...: runs the command with its output in $deps/logs/NAME.log; when
# it fails, the compiler's messages and the end of the log are shown and the script stops.
mkdir -p "$deps/logs"
logged() {
  local log=$deps/logs/$1.log
  shift
  "$@" >>"$log" 2>&1 && return 0
  echo "windows deps: failed: $* (all of its output: $log)" >&2
  grep -E -A3 'error|Error|FAILED' "$log" | head -60 >&2
  echo "--- the end of $log:" >&2
  tail -20 "$log" >&2
  exit 1
}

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
    logged apt apt-get -qq -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
      -o Dir::State::Lists="$apt/lists" update
  fi
  (cd "$deps/src" && logged apt apt-get -qq -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
      -o Dir::State::Lists="$apt/lists" source "$1")
}

build_sdl2() {
  fetch_source libsdl2
  local src; src=$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  logged sdl2 cmake -S "$src" -B "$deps/src/sdl2-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  logged sdl2 cmake --build "$deps/src/sdl2-build" -j "$jobs"
  logged sdl2 cmake --install "$deps/src/sdl2-build"
}

# The autotools release; our modules need none of the optional codecs.
build_openmpt() {
  fetch_source libopenmpt
  local src; src=$(find "$deps/src" -maxdepth 1 -type d -name 'libopenmpt-*' | head -1)
  mkdir -p "$deps/src/openmpt-build"
  local cc=$host-gcc-posix cxx=$host-g++-posix
  if command -v ccache >/dev/null; then cc="ccache $cc"; cxx="ccache $cxx"; fi
  cd "$deps/src/openmpt-build"
  logged openmpt env CC="$cc" CXX="$cxx" CFLAGS=-O2 CXXFLAGS=-O2 "$src/configure" --host=$host --prefix="$prefix" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
      --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sdl2 --without-sndfile \
      --without-flac
  logged openmpt make -j "$jobs"
  logged openmpt make install
  cd - >/dev/null
}

# GoogleTest from the sources Debian's libgtest-dev ships.
build_gtest() {
  logged gtest cmake -S /usr/src/googletest -B "$deps/src/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  logged gtest cmake --build "$deps/src/gtest-build" -j "$jobs"
  logged gtest cmake --install "$deps/src/gtest-build"
}

start=$SECONDS
for lib in sdl2 openmpt gtest; do
  t=$SECONDS
  "build_$lib"
  echo "windows deps: $lib built in $((SECONDS - t)) s"
done
# Header-only PNG writer used by the tools.
mkdir -p "$prefix/include" && cp -r /usr/include/stb "$prefix/include/"
rm -rf "$deps/src"
echo "$key" >"$deps/key"
mkdir -p "$(dirname "$cache")" && rm -rf "$cache.tmp" && cp -a "$deps" "$cache.tmp" && mv "$cache.tmp" "$cache"
echo "windows deps: built in $((SECONDS - start)) s"
