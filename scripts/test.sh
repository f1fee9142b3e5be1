#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Ends with a pass/fail summary; the exit code is 0 only when all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
jobs=$(nproc)
results=()
fail=0

step() {  # name command...
  local name=$1; shift
  echo "=== $name"
  if "$@"; then results+=("PASS  $name"); else results+=("FAIL  $name"); fail=1; fi
}

step "build" bash -c "cmake -S . -B build -G Ninja >/dev/null && cmake --build build -j $jobs"
step "unit and end-to-end tests" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
step "Windows: cross-build, unit tests, texture hashes and player under Wine" bash scripts/test-windows.sh
if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  step "sanitizer build" bash -c "cmake -S . -B build-asan -G Ninja -DTESSARAVINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null && cmake --build build-asan -j $jobs"
  step "unit tests under ASan/UBSan" ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit --timeout 900
fi
# Each fuzz target for 60 s on its seeds (clang, libFuzzer, ASan/UBSan; leaks excluded).
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  FUZZ_JOBS=$jobs step "fuzz targets, 60 s each" bash -c 'for t in pack program frame records; do bash scripts/fuzz.sh "$t" 1 || exit 1; done'
fi

echo
echo "=== Summary"
printf '%s\n' "${results[@]}"
if [ $fail -eq 0 ]; then echo "ALL PASSED"; else echo "SOME FAILED"; fi
exit $fail
