#!/usr/bin/env bash
# Cross-builds Tessaravine for 64-bit Windows and writes
# build-windows/tessaravine-VERSION-windows-x86_64.zip: player-it.exe, player-mo3.exe,
# msc.exe (all static, no DLLs), the content the Linux build's generators write, a
# README.txt and the licences. Installs the toolchain and Wine when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=${JOBS:-2}
out=build-windows

# What the Linux build needs, then the toolchain (posix threads: the win32-thread
# compilers lack std::thread) and Wine.
bash scripts/install-deps.sh
bash scripts/install-deps.sh mingw-w64 g++-mingw-w64-x86-64-posix wine64 wine
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# logged LOG COMMAND...: runs the command with its output in LOG; when it fails, the
# compiler's messages and the end of the log are shown before the script stops.
logged() {
  local log=$1
  shift
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 && return 0
  echo "build-windows: failed: $* (all of its output: $log)" >&2
  grep -E -A3 'error|FAILED' "$log" | head -60 >&2
  echo "--- the end of $log:" >&2
  tail -20 "$log" >&2
  exit 1
}

# The Linux build's content generators write the content; msc compares textures later.
t=$SECONDS
[ -f build/build.ninja ] || logged build/configure.log cmake -S . -B build -G Ninja "${launcher[@]}"
logged build/windows-host-tools.log cmake --build build -j "$jobs" --target make-content make-music msc
echo "build-windows: Linux content tools in $((SECONDS - t)) s"

t=$SECONDS
bash scripts/windows-deps.sh "$out/deps"
echo "build-windows: dependencies in $((SECONDS - t)) s"

t=$SECONDS
logged "$out/configure.log" cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DTESSARAVINE_WINDOWS_DEPS="$PWD/$out/deps" \
  -DTESSARAVINE_HOST_BIN="$PWD/build/bin" -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh"
cmake --build "$out" -j "$jobs"
echo "build-windows: cross-build in $((SECONDS - t)) s"

# The zip.
version=$(sed -n 's/^set(TESSARAVINE_VERSION \(.*\))$/\1/p' CMakeLists.txt)
name=tessaravine-$version-windows-x86_64
stage=$out/package/$name
rm -rf "$out/package" && mkdir -p "$stage/music"
cp "$out"/bin/{player-it,player-mo3,msc}.exe "$out"/bin/{data.msc,micra.wbmp,rf.tmp,winpos1.mwp} "$stage/"
cp "$out"/bin/music/*.it "$out"/bin/music/*.mo3 "$stage/music/"
sed "s/@VERSION@/$version/" packaging/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
[ -f LICENSE ] && sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
# The libraries linked into the programs and the licences they come with.
for doc in libsdl2-2.0-0 libopenmpt0 mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime; do
  printf '==== %s (from Debian /usr/share/doc/%s/copyright) ====\n\n' "$doc" "$doc"
  cat "/usr/share/doc/$doc/copyright"; printf '\n'
done | sed 's/$/\r/' >"$stage/THIRD-PARTY-LICENSES.txt"
rm -f "$out/$name.zip"
(cd "$out/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "build-windows: $out/$name.zip ($(du -k "$out/$name.zip" | cut -f1) KB), $((SECONDS - start)) s in all"
