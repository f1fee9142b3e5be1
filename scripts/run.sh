#!/usr/bin/env bash
# Installs what building and running the player needs (only what is missing; not the
# test tools), builds the player and its content, and starts player-it with the
# arguments given. The first build compiles the engine and writes the content; later
# runs find everything built and start the player in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --player
# Every build goes through the compiler cache (installed above), so that a new build
# directory or a change of compiler options does not compile everything again.
if [ ! -f build/build.ninja ]; then
  echo "run.sh: the first build takes about 8 minutes on two cores; later runs start the player at once"
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
fi
began=$SECONDS
cmake --build build --target player-it player-mo3 content
took=$((SECONDS - began))
[ $took -lt 5 ] || echo "run.sh: built in $((took / 60)) min $((took % 60)) s"
exec ./build/bin/player-it "$@"
