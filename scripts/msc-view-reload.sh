#!/usr/bin/env bash
# Times msc view's reloads as an author meets them: a copy of the shipped pack
# open in msc view (scene 16, paused) under Xvfb; each trial saves a change by
# rename, as editors do, and waits until msc view says that the new picture is
# on screen; a screenshot then confirms the change. Prints, per trial and as a
# median, the time from the save to the new picture (noticing the save included) for a
# material colour change (material 23, the cubes) and for a one-slot program
# change (slot 33, their texture), with msc view's own figures. Run it on a
# quiet machine: under load every figure grows.
#   bash scripts/msc-view-reload.sh [BUILD_DIR] [TRIALS]
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
trials=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$(dirname "$0")/with-xvfb.sh" bash "$0" "$build" "$trials"
fi
bin=$build/bin
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$bin/data.msc" "$bin/micra.wbmp" "$work/" || exit 1

# edit KIND N: writes beside the pack (data.msc.tmp) the pack with material 23's diffuse
# red (KIND material) or slot 33's first stage's first number (KIND program) set to N;
# the trial saves it by rename.
edit() {
  python3 - "$work/data.msc" "$1" "$2" <<'EOF'
import sys
path, kind, value = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(path, 'rb').read()
head, sep, tail = data.partition(b'track_')
lines = head.split(b'\n')
if kind == 'material':
    first = lines.index(b'section:materials_') + 1
    fields = lines[first + 23].split(b',')
    fields[0] = value.encode()
    lines[first + 23] = b','.join(fields)
else:
    entry = [i for i, l in enumerate(lines) if l.endswith(b'texture generation log')][33]
    stage = entry + 4
    name, rest = lines[stage].split(b'(', 1)
    numbers = rest.split(b',')
    numbers[0] = value.encode()
    lines[stage] = name + b'(' + b','.join(numbers)
open(path + '.tmp', 'wb').write(b'\n'.join(lines) + sep + tail)
EOF
}
shot() { import -window "$wid" "$work/$1.rgb" 2>/dev/null && [ -s "$work/$1.rgb" ] || fail "cannot capture the window"; }

# The end-to-end tests' waits: conditions with deadlines of at least 20 s.
source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
E2E_OUTPUT=$work/err.txt
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin/msc" view "$work/data.msc" --scene 16 --time 6000 --paused \
  --size 640x480 2> "$work/err.txt" &
pid=$!
view_window_ready() {
  wid=$(xdotool search --name 'msc view' 2>/dev/null | head -1)
  [ -n "$wid" ] && xdotool getwindowname "$wid" 2>/dev/null | grep -q '^scene'
}
wait_for 60 "the msc view window" view_window_ready
# msc view says "picture shown" once its first picture (and every reload's) is on screen.
wait_for 60 "the first picture" grep -q 'picture shown' "$work/err.txt"

# Pauses and counts without starting processes, so that the figures hold
# little of the script's own time: a read with a timeout on a pipe that never
# has data, and a count of msc view's "picture shown" lines into $shown.
mkfifo "$work/pause" && exec 9<>"$work/pause"
pause() { read -r -t "$1" -u 9 _ || true; }
count_shown() {
  local line
  shown=0
  while IFS= read -r line; do [[ $line == *'picture shown'* ]] && shown=$((shown + 1)); done < "$work/err.txt"
}

# trial KIND VALUE: seconds from the save (mv started) until msc view says
# the new picture is on screen (it says so after presenting the first frame of
# the reload), then a screenshot confirms that the picture changed.
trial() {
  shot before
  local reloads start end
  count_shown
  reloads=$shown
  edit "$1" "$2"
  start=$EPOCHREALTIME
  mv "$work/data.msc.tmp" "$work/data.msc"
  local until=$((SECONDS + $(deadline 20)))
  while [ $SECONDS -lt $until ]; do
    count_shown
    if [ "$shown" -gt "$reloads" ]; then
      end=$EPOCHREALTIME
      shot after
      cmp -s "$work/before.rgb" "$work/after.rgb" && fail "$1 change: the picture did not change"
      echo "$(awk -v a="$end" -v b="$start" 'BEGIN { printf "%.3f", a - b }') $(grep 'picture shown' "$work/err.txt" | tail -1 | sed 's/msc view: //')"
      return
    fi
    pause 0.002
  done
  fail "$1 change: no new picture within $(deadline 20) s of the save"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for kind in material program; do
  : > "$work/$kind.txt"
  for i in $(seq 1 "$trials"); do
    value=$((i % 2 == 1 ? 20 : 200))
    line=$(trial "$kind" "$value") || { echo "$line"; exit 1; }
    echo "$kind change $i: save to picture ${line%% *} s; msc view: ${line#* }"
    echo "${line%% *}" >> "$work/$kind.txt"
  done
  echo "$kind change: median $(median < "$work/$kind.txt") s over $trials trials"
done
