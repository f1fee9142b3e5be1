#!/usr/bin/env bash
# CPU time of the player in front for a while, paced (the default) and with --fps 0
# (frames back to back), under Xvfb. Prints the CPU seconds of each and their ratio.
#   bash scripts/bench-pacing.sh [BIN_DIR] [SECONDS] [PACED_OPTION...]   (defaults: build/bin, 30, none)
# PACED_OPTION, e.g. "--fps 10", replaces the default pacing in the first run.
# Run it under nice on a shared machine; the figures are for comparison only.
set -uo pipefail
bin=$(readlink -f "${1:-build/bin}")
seconds=${2:-30}
paced_options=("${@:3}")
if [ -z "${BENCH_INSIDE_X:-}" ]; then
  BENCH_INSIDE_X=1 exec bash "$(dirname "$0")/with-xvfb.sh" bash "$0" "$bin" "$seconds" "${paced_options[@]}"
fi
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/" || { echo "no player in $bin"; exit 1; }
cp -r "$bin/music" "$work/music"
tick=$(getconf CLK_TCK)
# The end-to-end tests' waits: conditions with deadlines of at least 20 s.
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
start_player_window() {
  wait_for 120 "the player window" player_window_ready
  focus_window
}

cpu_seconds() {  # user + system time of the process and all its threads
  awk -v t="$tick" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"
}

run() {  # options...: prints the CPU seconds spent in front over $seconds
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$work/player-it" "$@" > "$work/out.txt" 2>&1 &
  pid=$!
  start_player_window
  sleep 1  # the first frames after the focus, left out of the figure
  local before after
  before=$(cpu_seconds $pid)
  sleep "$seconds"
  after=$(cpu_seconds $pid)
  kill -TERM $pid; wait $pid; pid=0
  awk -v a="$after" -v b="$before" 'BEGIN { printf "%.2f", a - b }'
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
paced=$(run "${paced_options[@]}") || { echo "$paced"; exit 1; }
unpaced=$(run --fps 0) || { echo "$unpaced"; exit 1; }
echo "player-it in front for $seconds s under Xvfb ($(nproc) cores; load average $load_before before," \
     "$(cut -d' ' -f1-3 /proc/loadavg) after: on a busy machine both runs get only a share of the CPU):"
echo "  paced (${paced_options[*]:-default}):     $paced CPU s"
echo "  --fps 0 (unpaced):   $unpaced CPU s"
awk -v p="$paced" -v u="$unpaced" 'BEGIN { if (u > 0) printf "  paced / unpaced:     %.3f\n", p / u }'
