#!/usr/bin/env bash
# The engine on 64-bit ARM Linux: cross-builds the engine alone (cmake/engine-only.cmake
# with cmake/aarch64-linux-gnu.cmake, in build-aarch64/), runs its unit tests under
# qemu-aarch64, and compares the hash of every texture slot of the shipped pack built
# there (scalar kernels: the fast ones are x86-64 code) with the x86-64 build's, fast
# and scalar. The pack, the font and the images come from the x86-64 build in build/
# (built here when missing). Installs the cross compiler and QEMU when missing.
# Prints its times; exits non-zero on failure.
set -uo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
host=build
out=build-aarch64
fail() { echo "test-aarch64: FAIL: $*"; exit 1; }
took() { echo "test-aarch64: $1 in $((SECONDS - $2)) s"; }
jobs=$(nproc)
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)  # the cross C and C++ libraries
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The cross compiler, QEMU and GoogleTest's sources (built for the target in $out).
t=$SECONDS
bash scripts/install-deps.sh g++-aarch64-linux-gnu qemu-user googletest || fail "cannot install the cross tools"
took "cross tools" $t

# What the comparison and the cross build take from the x86-64 build.
t=$SECONDS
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
toolchain=()  # the first configure only: CMake keeps it (and warns when it is given again)
[ -f $out/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
cmake -S . -B $out -G Ninja "${toolchain[@]}" -DTESSARAVINE_ENGINE_ONLY=ON -DTESSARAVINE_HOST_BIN="$PWD/$host/bin" \
  "${launcher[@]}" >/dev/null || fail "cannot configure $out"
cmake --build $out -j "$jobs" >$out/build.log 2>&1
built=$?
grep -E "error|warning|FAILED" $out/build.log | head -40
[ $built -eq 0 ] || fail "the aarch64 build failed (all of its output: $out/build.log)"
took "aarch64 build" $t

# Each test program once (a process per test case costs a QEMU start each).
t=$SECONDS
failed=()
for test in $out/bin/test_*; do
  log=$out/$(basename "$test").log
  if "${qemu[@]}" "$test" --gtest_brief=1 >"$log" 2>&1; then
    echo "test-aarch64: $(basename "$test"): $(grep -o 'PASSED.*' "$log")"
  else
    cat "$log"
    failed+=("$(basename "$test")")
  fi
done
((${#failed[@]} == 0)) || fail "unit tests under qemu-aarch64: ${failed[*]}"
took "unit tests under qemu-aarch64" $t

# Every slot of the shipped pack: aarch64 (scalar kernels) against x86-64 (both kernels).
t=$SECONDS
"${qemu[@]}" $out/bin/texture-slot-hashes $host/bin/data.msc $host/bin --scalar >$out/slots-aarch64.txt ||
  fail "texture-slot-hashes under qemu-aarch64"
slots=$(awk '$3 > 0' $out/slots-aarch64.txt | wc -l)
[ "$slots" -gt 0 ] || fail "no slot built"
differ=0
for kernels in scalar fast; do
  flag=(); [ $kernels = scalar ] && flag=(--scalar)
  $host/bin/texture-slot-hashes $host/bin/data.msc $host/bin "${flag[@]}" >$out/slots-x86-64-$kernels.txt ||
    fail "texture-slot-hashes on x86-64"
  if cmp -s $out/slots-x86-64-$kernels.txt $out/slots-aarch64.txt; then
    echo "test-aarch64: all $slots built slots equal to the x86-64 build's ($kernels kernels)"
  else
    echo "test-aarch64: slots that differ from the x86-64 build's ($kernels kernels):" \
         "$(diff $out/slots-x86-64-$kernels.txt $out/slots-aarch64.txt | awk '$1 == ">" {print $3}' | tr '\n' ' ')"
    differ=1
  fi
done
took "texture slot hashes" $t
echo "test-aarch64: $((SECONDS - start)) s in all"
[ $differ -eq 0 ] || fail "texture slots differ (above)"
echo "test-aarch64: PASS"
