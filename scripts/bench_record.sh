#!/usr/bin/env bash
# Prints how fast "msc record" encodes a shipped scene at 640 x 480 and 1280 x 960.
# Usage: bash scripts/bench_record.sh [BIN_DIR]   (default build/bin)
set -euo pipefail
bin=${1:-build/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 640x480 1280x960; do
  SDL_VIDEODRIVER=offscreen "$bin/msc" record "$bin/data.msc" --scene 16 --seconds 5 --fps 30 --size "$size" \
    -o "$work/scene16-$size.mp4" 2>/dev/null
done
