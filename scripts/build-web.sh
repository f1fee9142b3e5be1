#!/usr/bin/env bash
# Builds Tessaravine as a web page (WebAssembly + WebGL2, Debian's emscripten) and
# writes build-web/site/ (index.html, tessaravine.js, tessaravine.wasm and
# tessaravine.data: the pack, the font and the modules) and
# build-web/tessaravine-VERSION-web.zip. Any static web server serves the site:
#   python3 -m http.server -d build-web/site
# Installs emscripten when missing; the content is written by the Linux build's
# generators in build/ (built first).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
jobs=${JOBS:-2}
out=build-web
export NODE_PATH=/usr/share/nodejs  # emcc's own JavaScript needs Debian's node modules
# Debian's Python, the one emscripten is packaged for (and no version manager's shim per call).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
# The engine-only and the page build (and other clones) share objects through the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")}

bash scripts/install-deps.sh
bash scripts/install-deps.sh emscripten
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# The Linux build's generators write the content.
t=$SECONDS
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs" --target content >/dev/null
echo "build-web: Linux content in $((SECONDS - t)) s"

t=$SECONDS
bash scripts/web-deps.sh "$out/deps"
echo "build-web: dependencies in $((SECONDS - t)) s"

# What the page loads into its file system: the MO3 modules only (the same songs
# as the IT files, half the size).
rm -rf "$out/data" && mkdir -p "$out/data/music"
cp build/bin/data.msc build/bin/micra.wbmp "$out/data/"
cp build/bin/music/*.mo3 "$out/data/music/"

t=$SECONDS
toolchain=()  # the first configure only: CMake keeps it
[ -f "$out/page/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake")
cmake -S . -B "$out/page" -G Ninja "${toolchain[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DTESSARAVINE_WEB_DEPS="$PWD/$out/deps" -DTESSARAVINE_WEB_DATA="$PWD/$out/data" \
  -DTESSARAVINE_HOST_BIN="$PWD/build/bin" >/dev/null
cmake --build "$out/page" -j "$jobs" --target player-web
echo "build-web: the page in $((SECONDS - t)) s"

# The site and the zip.
version=$(sed -n 's/^set(TESSARAVINE_VERSION \(.*\))$/\1/p' CMakeLists.txt)
name=tessaravine-$version-web
site=$out/site
rm -rf "$site" && mkdir -p "$site"
cp packaging/web/index.html "$site/"
cp "$out"/page/bin/tessaravine.{js,wasm,data} "$site/"
[ -f LICENSE ] && cp LICENSE "$site/LICENSE.txt"
# The libraries linked into the page and the licences they come with.
for doc in libsdl2-2.0-0 libopenmpt0 emscripten; do
  printf '==== %s (from Debian /usr/share/doc/%s/copyright) ====\n\n' "$doc" "$doc"
  cat "/usr/share/doc/$doc/copyright"; printf '\n'
done >"$site/THIRD-PARTY-LICENSES.txt"
rm -rf "$out/package" && mkdir -p "$out/package" && cp -r "$site" "$out/package/$name"
rm -f "$out/$name.zip"
(cd "$out/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
size() { du -k "$1" | cut -f1; }
echo "build-web: $site: wasm $(size "$site/tessaravine.wasm") KB, data $(size "$site/tessaravine.data") KB," \
     "js $(size "$site/tessaravine.js") KB; $out/$name.zip ($(size "$out/$name.zip") KB), $((SECONDS - start)) s in all"
