#!/usr/bin/env bash
# Soak: runs the real player-it under Xvfb for MINUTES minutes while a driver changes
# tracks every 1.5 s, toggles the views, pauses, clicks and drags the window, and
# samples the player's resident memory every 20 s. Prints the first, last and
# largest sample; exits non-zero when the player dies on the way.
#   bash scripts/soak.sh MINUTES [BIN_DIR]
set -uo pipefail
minutes=${1:-}
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -gt 0 ] || { echo "usage: scripts/soak.sh MINUTES [BIN_DIR]" >&2; exit 2; }
bin=${2:-"$(cd "$(dirname "$0")/.." && pwd)/build/bin"}
[ -x "$bin/player-it" ] || { echo "soak: $bin/player-it is missing: build first" >&2; exit 1; }
if [ -z "${SOAK_IN_XVFB:-}" ]; then
  exec env SOAK_IN_XVFB=1 bash "$(dirname "$0")/with-xvfb.sh" bash "$0" "$minutes" "$bin"
fi

work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/"
cp "$bin/rf.tmp" "$bin/winpos1.mwp" "$work/" 2>/dev/null
cp -r "$bin/music" "$work/music"

start_player "$work/player-it"

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null; }
first=""; last=""; largest=0
sample() {
  local now; now=$(rss_mb)
  [ -n "$now" ] || return
  [ -z "$first" ] && first=$now
  last=$now
  awk -v a="$now" -v b="$largest" 'BEGIN { exit !(a > b) }' && largest=$now
  printf '%6ds  %s MB\n' "$SECONDS" "$now"
}

# One step of the driver: what a restless listener does, in turn.
step() {
  case $(($1 % 8)) in
    0|4) xdotool key --window "$wid" Right ;;
    1) xdotool key --window "$wid" Left ;;
    2) xdotool key --window "$wid" Tab ;;
    3) xdotool key --window "$wid" space ;;
    5) xdotool mousemove --window "$wid" $((WIDTH / 2 + $1 % 50)) $((HEIGHT * 9 / 10)) click 1 ;;
    6) xdotool mousemove --window "$wid" $((WIDTH / 3)) $((HEIGHT / 2)) mousedown 1 \
         mousemove_relative 15 10 mousemove_relative -- -15 -10 mouseup 1 ;;
    7) xdotool click 3 ;;
  esac
}

end=$((SECONDS + minutes * 60))
next_sample=$SECONDS
i=0
while [ $SECONDS -lt $end ]; do
  kill -0 $pid 2>/dev/null || { echo "soak: the player died after ${SECONDS}s: $(tail -5 "$work/out.txt")"; exit 1; }
  if [ $SECONDS -ge $next_sample ]; then sample; next_sample=$((next_sample + 20)); fi
  step $i >/dev/null 2>&1
  i=$((i + 1))
  sleep 1.5  # the driver's pace, not a wait for the player
done
sample
xdotool key --window "$wid" Escape
echo "resident memory: first $first MB, last $last MB, largest $largest MB ($i driver steps)"
expect_exit "Esc" 5
