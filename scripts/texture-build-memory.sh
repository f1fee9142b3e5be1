#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the texture build: "msc texture data.msc
# --all" on one thread and on every core, and the player some seconds after
# start-up (its textures are built by then), headless and silent.
#   scripts/texture-build-memory.sh [BIN_DIR] [SECONDS]
set -uo pipefail
bin=${1:-build/bin}
seconds=${2:-20}
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The player reads its content from its own directory: give it a private copy.
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/" || { echo "content missing in $bin"; exit 1; }

if "$bin/msc" texture "$bin/data.msc" --all --threads 1 > /dev/null 2>&1; then
  for threads in "--threads 1 --scalar" ""; do
    SDL_VIDEODRIVER=offscreen /usr/bin/time -f "%M" -o "$work/rss" "$bin/msc" texture "$bin/data.msc" --all \
      $threads > /dev/null 2>&1
    echo "msc texture data.msc --all ${threads:-(every core)}: peak $(cat "$work/rss") KB"
  done
fi

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/player-it" > "$work/out.txt" 2>&1 &
pid=$!
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "the player exited: $(cat "$work/out.txt")"; exit 1; }
peak=$(sed -n 's/^VmHWM:[[:space:]]*//p' "/proc/$pid/status")
now=$(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$pid/status")
echo "player-it after ${seconds} s: peak $peak, now $now"
