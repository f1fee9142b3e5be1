#!/usr/bin/env bash
# Runs the real player-mo3 under an X server (xvfb-run provides DISPLAY) on the shipped
# .mo3 files, all but one of them broken (cut short, or a wrong version byte): the player
# skips the broken ones, reaches the intact one, writes non-silent audio and quits with
# code 0 on Esc.
#   player_mo3_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/e2e_lib.sh"

cp "$bin/player-mo3" "$bin/data.msc" "$bin/micra.wbmp" "$work/" || fail "content missing in $bin"
cp "$bin/rf.tmp" "$bin/winpos1.mwp" "$work/" 2>/dev/null
mkdir "$work/music"
cp "$bin"/music/*.mo3 "$work/music/" || fail "no .mo3 files in $bin/music"
[ "$(ls "$work"/music/*.mo3 | wc -l)" -eq 12 ] || fail "expected twelve .mo3 files"
intact=$(ls "$work"/music/*.mo3 | head -1)
n=0
for f in "$work"/music/*.mo3; do
  if [ "$f" != "$intact" ]; then
    if [ $((n % 2)) -eq 0 ]; then truncate -s 100 "$f"
    else printf '\x09' | dd of="$f" bs=1 seek=3 conv=notrunc status=none; fi
  fi
  n=$((n + 1))
done
echo "intact: $(basename "$intact")"

audio="$work/audio.raw"
start_player "$work/player-mo3"
# The output runs silent while the textures are built; then the intact module plays.
wait_for 120 "sound in the audio output" audio_heard "$audio"
# It plays on: another second of audio (44100 frames of two floats) gets written.
from=$(stat -c %s "$audio")
played_on() { [ "$(stat -c %s "$audio")" -ge $((from + 352800)) ]; }
wait_for 60 "another second of audio" played_on
alive "while playing"

xdotool key --window "$wid" Escape
expect_exit "Esc"
cat "$work/out.txt"
[ -s "$audio" ] || fail "no audio written"
nonzero=$(audio_bytes "$audio")
echo "non-zero audio bytes: $nonzero of $(stat -c %s "$audio")"
[ "$nonzero" -gt 1000 ] || fail "the audio output is silent"
echo "PASS mo3"
