#!/usr/bin/env bash
# The page against the native player, side by side in one run: the page's load to
# its first scene in headless Chromium (tests/web/page_test.sh, load only) and the
# native player's launch to its first scene under Xvfb (its window at playing
# size), alternately, RUNS times each; prints each figure, the medians, their ratio
# and the size of the site's files. A bench, not a test: it fails only when a
# measurement cannot be made. Needs build/bin (the player) and build-web/site
# (scripts/build-web.sh).
#   bash scripts/bench-web.sh [RUNS]        (default 3)
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
if [ -z "${BENCH_INSIDE_X:-}" ]; then
  BENCH_INSIDE_X=1 exec bash scripts/with-xvfb.sh bash "$0" "$runs"
fi
bin=$PWD/build/bin site=$PWD/build-web/site
[ -x "$bin/player-it" ] || { echo "bench-web: no player in $bin"; exit 1; }
[ -f "$site/tessaravine.wasm" ] || { echo "bench-web: no site in $site (bash scripts/build-web.sh)"; exit 1; }
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/" && cp -r "$bin/music" "$work/music" ||
  { echo "bench-web: cannot copy the player"; exit 1; }
source tests/e2e/e2e_lib.sh

native_ms() {  # one launch: milliseconds until the window stands at playing size
  local began=$EPOCHREALTIME end=$((SECONDS + 300))
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$work/player-it" >"$work/out.txt" 2>&1 &
  pid=$!
  # Polled often: the figure is the time until the window stands at playing size.
  until player_window_ready; do
    kill -0 "$pid" 2>/dev/null || { echo "bench-web: the player ended: $(tail -3 "$work/out.txt")" >&2; return 1; }
    [ $SECONDS -lt $end ] || { echo "bench-web: no player window within 300 s" >&2; return 1; }
    sleep 0.02
  done
  awk -v a="$began" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }'
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=0
}
page_ms() {  # headless Chromium without the X display: given it, it left the next player without one
  PAGE_TEST_LOAD_ONLY=1 env -u DISPLAY -u XAUTHORITY bash tests/web/page_test.sh "$site" 2>&1 | sed -n 's/^page_test: load to first scene ms: //p'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

natives=() pages=()
for ((i = 1; i <= runs; ++i)); do
  n=$(native_ms) && is_number "$n" || { echo "bench-web: no native figure"; exit 1; }
  p=$(page_ms) && is_number "$p" || { echo "bench-web: no page figure"; exit 1; }
  echo "bench-web: run $i: native launch to first scene $n ms, page load to first scene $p ms"
  natives+=("$n") pages+=("$p")
done
n=$(printf '%s\n' "${natives[@]}" | median) p=$(printf '%s\n' "${pages[@]}" | median)
echo "bench-web: medians: native $n ms, page $p ms, page/native $(awk -v a="$p" -v b="$n" 'BEGIN { printf "%.2f", a / b }')"
for f in tessaravine.wasm tessaravine.data tessaravine.js; do
  echo "bench-web: $f $(stat -c %s "$site/$f") bytes, $(gzip -6 -c "$site/$f" | wc -c) gzipped"
done
