#!/usr/bin/env bash
# Tessaravine in the browser. First the engine built for WebAssembly alone
# (cmake/engine-only.cmake with cmake/emscripten.cmake, in build-web/engine/): its
# unit tests under Node, and the hash of every texture slot of the shipped pack
# built there (scalar kernels: the fast ones are x86-64 code) against the x86-64
# build's, fast and scalar. Then the page (scripts/build-web.sh) in headless
# Chromium (tests/web/page_test.sh). The pack, the font and the images come from
# the x86-64 build in build/ (built here when missing). Installs emscripten and
# chromium when missing. Prints its times; exits non-zero on failure.
#   scripts/test-web.sh [engine|page]    one part only (default: both)
set -uo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
part=${1:-all}
host=build
out=build-web/engine
fail() { echo "test-web: FAIL: $*"; exit 1; }
took() { echo "test-web: $1 in $((SECONDS - $2)) s"; }
jobs=${JOBS:-2}
export NODE_PATH=/usr/share/nodejs  # emcc's own JavaScript needs Debian's node modules
# Debian's Python, the one emscripten is packaged for (and no version manager's shim per call).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
# The engine-only and the page build (and other clones) share objects through the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")}
node=(node --no-experimental-fetch)  # Node 20's fetch breaks emscripten's loader
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

t=$SECONDS
bash scripts/install-deps.sh emscripten || fail "cannot install emscripten"
took "toolchain" $t

engine_part() {
  # What the comparison and the build take from the x86-64 build.
  local t=$SECONDS
  if [ ! -f $host/CMakeCache.txt ]; then
    bash scripts/install-deps.sh || fail "cannot install the build's packages"
    cmake -S . -B $host -G Ninja "${launcher[@]}" >/dev/null || fail "cannot configure $host"
  fi
  if ! log=$(cmake --build $host -j "$jobs" --target texture-slot-hashes content_files 2>&1); then
    echo "$log" | tail -40
    fail "the x86-64 build of texture-slot-hashes and the pack failed"
  fi
  took "x86-64 parts" $t

  t=$SECONDS
  local toolchain=()  # the first configure only: CMake keeps it (and warns when it is given again)
  [ -f $out/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/emscripten.cmake")
  cmake -S . -B $out -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DTESSARAVINE_ENGINE_ONLY=ON \
    -DTESSARAVINE_HOST_BIN="$PWD/$host/bin" "${launcher[@]}" >/dev/null || fail "cannot configure $out"
  cmake --build $out -j "$jobs" >$out/build.log 2>&1
  local built=$?
  grep -E "error|warning|FAILED" $out/build.log | head -40
  [ $built -eq 0 ] || fail "the WebAssembly build failed (all of its output: $out/build.log)"
  took "WebAssembly build" $t

  # Each test program once under Node.
  t=$SECONDS
  local failed=() test log
  for test in $out/bin/test_*.js; do
    log=$out/$(basename "$test" .js).log
    if "${node[@]}" "$test" --gtest_brief=1 >"$log" 2>&1; then
      echo "test-web: $(basename "$test" .js): $(grep -o 'PASSED.*' "$log")"
    else
      tail -60 "$log"
      failed+=("$(basename "$test" .js)")
    fi
  done
  ((${#failed[@]} == 0)) || fail "unit tests under Node: ${failed[*]}"
  took "unit tests under Node" $t

  # Every slot of the shipped pack: WebAssembly (scalar kernels) against x86-64 (both kernels).
  t=$SECONDS
  "${node[@]}" $out/bin/texture-slot-hashes.js $host/bin/data.msc $host/bin --scalar >$out/slots-wasm.txt ||
    fail "texture-slot-hashes under Node"
  local slots differ=0 kernels flag
  slots=$(awk '$3 > 0' $out/slots-wasm.txt | wc -l)
  [ "$slots" -gt 0 ] || fail "no slot built"
  for kernels in scalar fast; do
    flag=(); [ $kernels = scalar ] && flag=(--scalar)
    $host/bin/texture-slot-hashes $host/bin/data.msc $host/bin "${flag[@]}" >$out/slots-x86-64-$kernels.txt ||
      fail "texture-slot-hashes on x86-64"
    if cmp -s $out/slots-x86-64-$kernels.txt $out/slots-wasm.txt; then
      echo "test-web: all $slots built slots equal to the x86-64 build's ($kernels kernels)"
    else
      echo "test-web: slots that differ from the x86-64 build's ($kernels kernels):" \
           "$(diff $out/slots-x86-64-$kernels.txt $out/slots-wasm.txt | awk '$1 == ">" {print $3}' | tr '\n' ' ')"
      differ=1
    fi
  done
  took "texture slot hashes" $t
  [ $differ -eq 0 ] || fail "texture slots differ (above)"
}

page_part() {
  local t=$SECONDS
  bash scripts/build-web.sh || fail "the page build failed"
  took "page build" $t
  t=$SECONDS
  bash tests/web/page_test.sh build-web/site || fail "the page in headless Chromium"
  took "page in headless Chromium" $t
}

case $part in
  engine) engine_part ;;
  page) page_part ;;
  all) engine_part; page_part ;;
  *) fail "unknown part $part (engine, page)" ;;
esac
echo "test-web: $((SECONDS - start)) s in all"
echo "test-web: PASS"
