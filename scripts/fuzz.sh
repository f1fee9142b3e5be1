#!/usr/bin/env bash
# Runs one fuzz target for long: scripts/fuzz.sh TARGET MINUTES
#
# TARGET is pack, program, frame or records. The targets are built with clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/
# (FUZZ_BUILD_DIR to change it: scripts/test.sh uses its sanitizer build). The
# corpus is kept in build-fuzz/corpus/TARGET (FUZZ_CORPUS_DIR/TARGET) and grows
# from run to run; each run also reads fuzz/seeds/TARGET and
# tests/fuzz-regressions/TARGET. With FUZZ_FRESH_CORPUS=1 (the test command) it
# starts from those two alone, in a temporary directory removed at the end. An
# input that fails is kept in BUILD/fuzz-findings/TARGET/ to be fixed and added
# to tests/fuzz-regressions/TARGET/. Prints the inputs run, inputs a second and
# coverage, and the pack reading figures of bench_pack_bench when the ordinary
# build has it. Leaks are not reported (-detect_leaks=0).
set -euo pipefail

if [[ $# -ne 2 || ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES   (TARGET: pack, program, frame, records)" >&2
  exit 2
fi
target=$1
minutes=$2
case $target in pack | program | frame | records) ;; *)
  echo "scripts/fuzz.sh: unknown target \"$target\" (pack, program, frame, records)" >&2
  exit 2
  ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}

build_target() {
  if [[ ! -f $build/build.ninja ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    mkdir -p "$build"
    if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTESSARAVINE_SANITIZE=ON \
      "${launcher[@]}" >"$build/configure.log" 2>&1; then
      echo "scripts/fuzz.sh: configuring $build failed:" >&2
      tail -30 "$build/configure.log" >&2
      exit 1
    fi
  fi
  if ! cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "fuzz_$target" >"$build/build-$target.log" 2>&1; then
    echo "scripts/fuzz.sh: building fuzz_$target failed:" >&2
    grep -E 'error|FAILED' "$build/build-$target.log" | head -30 >&2
    exit 1
  fi
}
# FUZZ_NO_BUILD=1: the caller has built the target (several runs at once share one build).
[[ ${FUZZ_NO_BUILD:-0} == 1 ]] || build_target
[[ -x $build/bin/fuzz_$target ]] || { echo "scripts/fuzz.sh: $build/bin/fuzz_$target is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/artifacts"
if [[ ${FUZZ_FRESH_CORPUS:-0} == 1 ]]; then
  corpus=$work/corpus
else
  corpus=${FUZZ_CORPUS_DIR:-$root/build-fuzz/corpus}/$target
fi
mkdir -p "$corpus"
# libFuzzer writes new inputs to the first directory and reads the others.
inputs=("$corpus" "$root/fuzz/seeds/$target")
[[ -d $root/tests/fuzz-regressions/$target ]] && inputs+=("$root/tests/fuzz-regressions/$target")
dict=()
[[ -f $root/fuzz/dict/$target.dict ]] && dict=(-dict="$root/fuzz/dict/$target.dict")

count() { find "$@" -type f | wc -l; }
echo "fuzz $target: $minutes minutes from $(count "${inputs[@]}") inputs ($(count "$corpus") in $corpus)"
status=0
"$build/bin/fuzz_$target" "${inputs[@]}" "${dict[@]}" -max_total_time=$((minutes * 60)) -timeout=25 \
  -rss_limit_mb=2560 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  >"$work/log" 2>&1 || status=$?

grep -E '^#[0-9]+ +DONE' "$work/log" | tail -1 || true
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$work/log" | tail -1 || true)
echo "fuzz $target: ${runs:-?} inputs, ${rate:-?} inputs a second, ${cov:-no coverage line}, corpus $(count "$corpus") inputs"

if [[ $status -ne 0 || -n $(ls "$work/artifacts") ]]; then
  keep="$build/fuzz-findings/$target"
  mkdir -p "$keep"
  cp "$work/artifacts/"* "$keep/" 2>/dev/null || true
  grep -E 'ERROR|SUMMARY|^fuzz:|#[0-9]+ in ' "$work/log" | head -30
  echo "fuzz $target: FAILED (exit $status); failing inputs kept in $keep"
  exit 1
fi

if [[ -z $runs || -z $rate ]]; then
  tail -20 "$work/log"
  echo "fuzz $target: FAILED: libFuzzer printed no figures"
  exit 1
fi

# Reading speed of a 30 KB pack. The old path (whole tables staged and cleared)
# took 1.15 to 1.68 ms of CPU a read into an engine and 2.70 to 4.27 ms with a
# fresh engine, measured on this shared machine under lighter and heavier load.
bench=$root/build/bin/bench_pack_bench
if [[ -x $bench ]]; then
  echo "pack reading (bench_pack_bench; the old path: BM_ReadSmallPack 1.15-1.68 ms, BM_CheckSmallPack 2.70-4.27 ms CPU):"
  "$bench" --benchmark_filter='SmallPack' --benchmark_min_time=0.5 2>/dev/null | grep -E '^BM_' || true
fi
echo "fuzz $target: no failure"
