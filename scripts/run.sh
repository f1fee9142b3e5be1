#!/usr/bin/env bash
# Installs what is missing, builds the player and its content, and starts player-it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
exec ./build/bin/player-it
