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

fail() { echo "FAIL: $*"; exit 1; }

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
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$work/player-mo3" > "$work/out.txt" 2>&1 &
pid=$!

wid=""
for _ in $(seq 1 240); do
  wid=$(xdotool search --name '^Tessaravine$' 2>/dev/null | head -1)
  if [ -n "$wid" ]; then
    h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    [ "${h:-0}" -gt 100 ] && break
  fi
  kill -0 $pid 2>/dev/null || fail "player exited early: $(cat "$work/out.txt")"
  sleep 0.5
done
[ -n "$wid" ] || fail "no player window"
# The output ran silent while the textures were built; wait (up to 15 s) for the music.
nonzero=0
for _ in $(seq 1 30); do
  sleep 0.5
  kill -0 $pid 2>/dev/null || fail "player died while playing: $(cat "$work/out.txt")"
  nonzero=$(tr -d '\000' < "$audio" | wc -c)
  [ "$nonzero" -gt 1000 ] && break
done
sleep 1
kill -0 $pid 2>/dev/null || fail "player died while playing: $(cat "$work/out.txt")"

xdotool key --window "$wid" Escape
for _ in $(seq 1 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "still running 2 s after Esc"
wait $pid
code=$?
pid=0
cat "$work/out.txt"
[ $code -eq 0 ] || fail "exit code $code after Esc"
[ -s "$audio" ] || fail "no audio written"
nonzero=$(tr -d '\000' < "$audio" | wc -c)
echo "non-zero audio bytes: $nonzero of $(stat -c %s "$audio")"
[ "$nonzero" -gt 1000 ] || fail "the audio output is silent"
echo "PASS mo3"
