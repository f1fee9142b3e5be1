#!/usr/bin/env bash
# The test command. Installs what is missing, builds and runs every test headless:
#   bash scripts/test.sh          everything (what CI runs)
#   bash scripts/test.sh quick    the build and the unit tests only
# Each step prints its time; the run ends with a summary, and the exit code is 0
# only when every step passed. SKIP_SANITIZERS=1, SKIP_FUZZ=1, SKIP_V3=1,
# SKIP_AARCH64=1, SKIP_WINDOWS=1 and SKIP_WEB=1 leave out those steps. STRESS=1
# runs the whole command beside `stress-ng --cpu 2`, as on a busy machine.
set -uo pipefail
cd "$(dirname "$0")/.."
mode=${1:-full}
case $mode in full | quick) ;; *) echo "usage: scripts/test.sh [quick]" >&2; exit 2 ;; esac
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
jobs=$(nproc)
results=()
fail=0
start=$SECONDS

# The compiler cache makes a second run cheap; it is looked for once the packages
# are installed, so that the first build of a fresh machine already fills it. Paths
# under the clone's parent and the build directory's own name do not enter its keys,
# so another clone of the project shares its objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
launcher=()
find_launcher() {
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  return 0
}

passed=()  # the steps that passed, for the steps that need them
step() {  # name command...: runs one step and notes whether it passed and how long it took
  local name=$1 began=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then results+=("PASS  $name"); passed+=("$name"); else results+=("FAIL  $name"); fail=1; fi
  local took=$((SECONDS - began))
  results[-1]+=$(printf '  (%d:%02d)' $((took / 60)) $((took % 60)))
  echo "=== $name: ${results[-1]%% *} in $((took / 60)) min $((took % 60)) s"
}
# after STEP...: true when every one of those steps passed; otherwise the step that
# would follow is noted as not run, so that no test runs the programs of an older build.
after() {
  local need p
  for need in "$@"; do
    for p in "${passed[@]}"; do [ "$p" = "$need" ] && continue 2; done
    blocked="not run: \"$need\" failed"
    return 1
  done
}
not_run() {  # name: the step was left out because a step it needs failed
  results+=("FAIL  $1 ($blocked)")
  fail=1
  echo "=== $1: $blocked"
}
# needs STEP... -- step|ctest_step NAME ...: runs the step when the steps it needs passed.
needs() {
  local deps=()
  while [ "$1" != -- ]; do deps+=("$1"); shift; done
  shift
  if after "${deps[@]}"; then "$@"; else not_run "$2"; fi
}

configure_and_build() {  # dir [cmake options...] -- [targets...]
  local dir=$1 options=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "${options[@]}" > /dev/null || return 1
  cmake --build "$dir" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
}

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer;
# the unit tests and the four fuzz targets link from the same objects. It takes the
# music the build above composed when that build passed (its unit tests compose every
# track again under the sanitizers and require those bytes).
sanitizer_build() {
  local music=
  after build && music=$PWD/build/bin/music
  CC=clang CXX=clang++ configure_and_build build-sanitize -DTESSARAVINE_SANITIZE=ON -DTESSARAVINE_MUSIC_FROM="$music"
}

# Each fuzz target for 60 s from its seeds and the regression inputs (a fresh
# corpus), as many at once as there are cores; each one's output follows in turn.
fuzz_targets() {
  local t r rc=0 running=()
  cmake --build build-sanitize -j "$jobs" --target fuzz_pack fuzz_program fuzz_frame fuzz_records || return 1
  for t in pack program frame records; do
    FUZZ_BUILD_DIR=build-sanitize FUZZ_FRESH_CORPUS=1 FUZZ_NO_BUILD=1 bash scripts/fuzz.sh "$t" 1 > "build-sanitize/fuzz-$t.log" 2>&1 &
    running+=("$t:$!")
    if [ ${#running[@]} -ge "$jobs" ] || [ "$t" = records ]; then
      for r in "${running[@]}"; do
        wait "${r#*:}" || rc=1
        cat "build-sanitize/fuzz-${r%%:*}.log"
      done
      running=()
    fi
  done
  echo "--- the four fuzz targets:"
  for t in pack program frame records; do
    grep -E "^fuzz $t: [0-9]+ inputs" "build-sanitize/fuzz-$t.log" || { echo "fuzz $t: no figures"; rc=1; }
  done
  return $rc
}

# The texture code (texture/ and its tests) once more with -march=x86-64-v3, where
# the compiler may use AVX2 and fused multiply-adds for the scalar kernels too:
# fast and scalar kernels agree, and every shipped slot has the bytes of the
# plain build. The rest of the engine compiles as in build/ (the compiler cache
# has it).
v3_leg() {
  if ! grep -qw avx2 /proc/cpuinfo || ! grep -qw fma /proc/cpuinfo || ! grep -qw bmi2 /proc/cpuinfo; then
    echo "this processor cannot run x86-64-v3 code: skipped"
    return 0
  fi
  configure_and_build build-v3 -DTESSARAVINE_TEXTURE_FLAGS=-march=x86-64-v3 \
    -- test_texture_fast test_texture_build texture-slot-hashes || return 1
  build-v3/bin/test_texture_fast --gtest_brief=1 || return 1
  build-v3/bin/test_texture_build --gtest_brief=1 || return 1
  slot_hashes build --scalar > build-v3/slots-reference.txt || return 1
  local differ=0 run count
  for run in "build --fast" "build-v3 --fast" "build-v3 --scalar"; do
    slot_hashes $run > build-v3/slots.txt || return 1
    count=$(diff build-v3/slots-reference.txt build-v3/slots.txt | grep -c '^>')
    echo "$run: $(wc -l < build-v3/slots.txt) slots, $count differ from build --scalar"
    differ=$((differ + count))
  done
  [ $differ -eq 0 ]
}
slot_hashes() {  # build --fast|--scalar: the hash of every slot of the shipped pack, built by that build
  local kernels=()
  [ "$2" = --scalar ] && kernels=(--scalar)
  "$1/bin/texture-slot-hashes" build/bin/data.msc build/bin "${kernels[@]}"
}

# ctest_step NAME BUILD_DIR [ctest options...]: a ctest run as a step; a failed test's
# name and the end of its output are kept for the end of the run, where CI logs
# that only keep the last lines still show what failed.
failures=()
ctest_step() {
  local name=$1 dir=$2
  shift 2
  step "$name" ctest --test-dir "$dir" --output-on-failure "$@"
  [ "${results[-1]%% *}" = FAIL ] && [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ] || return 0
  local t
  while IFS=: read -r _ t; do
    failures+=("--- $name: $t failed; the end of its output:")
    failures+=("$(last_output "$dir/Testing/Temporary/LastTest.log" "$t")")
  done < "$dir/Testing/Temporary/LastTestsFailed.log"
}
last_output() {  # LOG TEST: the last 15 lines of that test's output in ctest's log
  awk -v t="$2" '$0 ~ "^[0-9]+/[0-9]+ Test: " t "$" { on = 1; n = 0; next }
    on && /^<end of output>/ { on = 0 } on { line[n++ % 15] = $0 }
    END { for (i = (n > 15 ? n - 15 : 0); i < n; i++) print "  " line[i % 15] }' "$1"
}

step "install dependencies" bash scripts/install-deps.sh
find_launcher
if [ "${STRESS:-0}" = 1 ]; then
  stress-ng --cpu 2 --quiet &
  stress=$!
  trap 'kill $stress 2>/dev/null' EXIT
  echo "=== beside stress-ng --cpu 2 (pid $stress)"
fi
setup="install dependencies"
needs "$setup" -- step "build" configure_and_build build
# --no-tests=error: a label that matches no test (the suite was not registered) fails.
needs build -- ctest_step "unit tests" build -j "$jobs" -LE e2e --timeout 600 --no-tests=error
if [ "$mode" = full ]; then
  needs build -- ctest_step "end-to-end tests" build -L e2e --timeout 600 --no-tests=error
  needs build -- step "Debian package" bash scripts/test-package.sh build
  if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
    sanitized="sanitizer build (clang, ASan, UBSan, libFuzzer)"
    needs "$setup" -- step "$sanitized" sanitizer_build
    needs "$sanitized" -- \
      ctest_step "unit tests under ASan/UBSan" build-sanitize -j "$jobs" -L unit --timeout 900 --no-tests=error
    [ "${SKIP_FUZZ:-0}" != 1 ] && needs "$sanitized" -- step "fuzz targets, 60 s each" fuzz_targets
  fi
  # The v3 leg compares with the slots of build/, and the aarch64 step with its pack.
  [ "${SKIP_V3:-0}" != 1 ] && [ "$(uname -m)" = x86_64 ] &&
    needs build -- step "x86-64-v3 texture leg" v3_leg
  # The engine cross-built for aarch64 Linux, its unit tests and the shipped pack's
  # texture slots under qemu-aarch64 (SKIP_AARCH64=1 leaves it out).
  aarch64="aarch64: cross-build, unit tests and texture hashes under QEMU"
  [ "${SKIP_AARCH64:-0}" != 1 ] && [ "$(uname -m)" = x86_64 ] &&
    needs build -- step "$aarch64" bash scripts/test-aarch64.sh
  # The Windows build under Wine: the toolchain, Wine and the cross-built libraries are
  # installed or built on the first run and kept (~/.cache/tessaravine/windows-deps).
  windows="Windows: cross-build, unit tests, texture hashes and player under Wine"
  [ "${SKIP_WINDOWS:-0}" != 1 ] && [ "$(uname -m)" = x86_64 ] &&
    needs build -- step "$windows" bash scripts/test-windows.sh
  # The engine built for WebAssembly: its unit tests under Node and the shipped pack's
  # texture slots; then the page in headless Chromium (SKIP_WEB=1 leaves it out).
  web="WebAssembly: engine tests and texture hashes under Node, the page in headless Chromium"
  [ "${SKIP_WEB:-0}" != 1 ] && [ "$(uname -m)" = x86_64 ] &&
    needs build -- step "$web" bash scripts/test-web.sh
fi

echo
[ ${#failures[@]} -gt 0 ] && printf '%s\n' "${failures[@]}"
echo "=== Summary ($mode, $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s)"
printf '%s\n' "${results[@]}"
if [ $fail -eq 0 ]; then echo "ALL PASSED"; else echo "SOME FAILED"; fi
exit $fail
