#!/usr/bin/env bash
# Drives "msc view" under an X server (xvfb-run provides DISPLAY): it opens and
# draws, Page Up changes the scene, a broken pack keeps the picture and puts
# the error in the title, a fixed pack shows its new content, a material change
# builds no texture, the second of two quick saves shows, a misspelt command is
# reported on stderr and in a banner, T shows a texture
# slot, F1 the figures, Space runs the clock and the music, Esc quits. Then a shipped scene with the figures on
# for the README picture (build/screenshots/msc-view.png).
#   msc_view_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; [ -f "$work/err.txt" ] && cat "$work/err.txt"; exit 1; }

"$bin/e2e-view-fixture" "$work/data.msc" || fail "cannot write the fixture pack"
cp "$bin/micra.wbmp" "$work/" || fail "no font in $bin"

# start PACK ARGS...: starts msc view and waits for its first frame (the title names the scene).
start() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$bin/msc" view "$@" 2> "$work/err.txt" &
  pid=$!
  wid=""
  for _ in $(seq 1 240); do
    wid=$(xdotool search --name 'msc view' 2>/dev/null | head -1)
    [ -n "$wid" ] && xdotool getwindowname "$wid" 2>/dev/null | grep -q '^scene' && break
    kill -0 $pid 2>/dev/null || fail "msc view exited early"
    sleep 0.5
  done
  [ -n "$wid" ] || fail "no msc view window"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT, X, Y
}
title() { xdotool getwindowname "$wid"; }
# wait_title PATTERN: up to 10 s for the title to match.
wait_title() {
  for _ in $(seq 1 50); do title | grep -q -- "$1" && return 0; sleep 0.2; done
  fail "the title \"$(title)\" never matched \"$1\""
}
shot() {
  import -window root "$work/root.png" 2>/dev/null
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png"
}
key() { xdotool key --window "$wid" "$1"; sleep 0.6; kill -0 $pid 2>/dev/null || fail "msc view died after key $1"; }
change() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { awk -v a="${1:-0}" -v b="$2" 'BEGIN { exit !(a > b) }'; }

module="$bin/music/GLASS HORIZON.it"
[ -f "$module" ] || fail "no module at $module"
start "$work/data.msc" --scene 3 --time 1000 --paused --size 800x600 --music "$module"
shot start
spread=$(convert "$work/start.png" -colorspace gray -format "%[fx:standard_deviation]" info:)
echo "window $WIDTH x $HEIGHT; picture spread $spread"
above "$spread" 0.02 || fail "the window shows a flat colour"

key Prior
wait_title '^scene 4'
shot scene4
c=$(change start scene4); echo "scene 3 -> 4 change: $c"
above "$c" 0.01 || fail "Page Up did not change the picture"

# A broken pack saved by rename: the picture stays, the title shows the error.
printf 'fontname:[micra.wbmp]\nnothing else\n' > "$work/broken.tmp"
mv "$work/broken.tmp" "$work/data.msc"
wait_title 'last good'
title | grep -q 'data.msc' || fail "the error in the title does not name the pack: $(title)"
echo "title while broken: $(title)"
grep -q 'data.msc' "$work/err.txt" || fail "no error on stderr"
shot broken
c=$(change scene4 broken); echo "picture change while broken: $c"
above 0.01 "$c" || fail "the picture changed when the pack broke"

# The fixed pack with other content: the picture follows it.
"$bin/e2e-view-fixture" "$work/new.tmp" 2 && mv "$work/new.tmp" "$work/data.msc"
wait_title '^scene 4'
sleep 1
shot fixed
c=$(change broken fixed); echo "picture change after the fix: $c"
above "$c" 0.005 || fail "the new content does not show"

# Reloads: msc view says "picture shown" once a reload's first frame is on screen.
shown() { grep -c 'picture shown' "$work/err.txt"; }
# settle N: waits (up to 20 s) for a reload after count N, then until none follows for 1.5 s.
settle() {
  local last=$1 quiet=0
  for _ in $(seq 1 200); do [ "$(shown)" -gt "$last" ] && break; sleep 0.1; done
  [ "$(shown)" -gt "$last" ] || fail "no reload after the save"
  while [ $quiet -lt 15 ]; do
    last=$(shown); sleep 0.1
    if [ "$(shown)" -eq "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
  done
}
"$bin/e2e-view-fixture" "$work/v2.msc" 2
"$bin/e2e-view-fixture" "$work/v3.msc" 3
[ "$(stat -c %s "$work/v2.msc")" = "$(stat -c %s "$work/v3.msc")" ] || fail "the fixture variants differ in size"

# A material-only change builds no texture slot and shows.
n=$(shown)
cat "$work/v3.msc" > "$work/data.msc"
settle "$n"
grep 'picture shown' "$work/err.txt" | tail -1 | grep -q ', 0 texture slots built' \
  || fail "a material change built texture slots: $(grep 'picture shown' "$work/err.txt" | tail -1)"
shot material
c=$(change fixed material); echo "material change: $c"
above "$c" 0.005 || fail "the material change does not show"

# Two saves of the same size within 100 ms, written in place: the second one is what shows.
n=$(shown)
cat "$work/v2.msc" > "$work/data.msc"; sleep 0.05; cat "$work/v3.msc" > "$work/data.msc"
settle "$n"
shot twice
c=$(change material twice); echo "after two quick saves, change from the second save's picture: $c"
above 0.001 "$c" || fail "the second of two quick saves does not show"

# A save with a mistake the check finds: the finding on stderr (and as a banner in the window).
sed 's/ChessField(32,32)/ChessFeld(32,32)/' "$work/v3.msc" > "$work/typo.tmp" && mv "$work/typo.tmp" "$work/data.msc"
for _ in $(seq 1 100); do grep -q 'did you mean ChessField' "$work/err.txt" && break; sleep 0.1; done
grep -q 'data.msc:[0-9]*:1: error: unknown command "ChessFeld" (did you mean ChessField?)' "$work/err.txt" \
  || fail "no finding on stderr for a misspelt command"
sleep 1
shot typo
c=$(change twice typo); echo "picture change with the banner: $c"
above "$c" 0.002 || fail "no banner in the window"
"$bin/e2e-view-fixture" "$work/new.tmp" 2 && mv "$work/new.tmp" "$work/data.msc"

key t
wait_title '^slot 5 CHECKER 64x64'
shot slot
c=$(change fixed slot); echo "scene -> slot view change: $c"
above "$c" 0.01 || fail "T did not show the slot"
key Up
wait_title '^slot 7 SMALL 32x32'
key Down
wait_title '^slot 5 CHECKER'
key t
key F1
shot figures
c=$(change fixed figures); echo "overlay change: $c"
above "$c" 0.002 || fail "F1 showed no overlay"

# Space runs the clock and the music with it; paused, the music was silent.
silent=$(tr -d '\000' < "$work/audio.raw" 2>/dev/null | wc -c)
key space
sleep 2
key space
heard=$(tr -d '\000' < "$work/audio.raw" | wc -c)
echo "audio bytes other than zero: $silent while paused, $heard after 2 s running"
[ "$silent" -lt 100 ] || fail "music played while the clock stood"
[ "$heard" -gt 10000 ] || fail "no music while the clock ran"

xdotool key --window "$wid" Escape
for _ in $(seq 1 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "still running 3 s after Esc"
wait $pid
code=$?; pid=0
[ $code -eq 0 ] || fail "exit code $code after Esc"

# A pack that never loaded: the check message and exit code 1, no window.
printf 'fontname:[micra.wbmp]\nnothing else\n' > "$work/broken.msc"
out=$(SDL_VIDEODRIVER=x11 timeout 20 "$bin/msc" view "$work/broken.msc" 2>&1); code=$?
[ $code -eq 1 ] || fail "broken pack: exit code $code"
expected=$("$bin/msc" check "$work/broken.msc")
[ "$out" = "msc view: $expected" ] || fail "broken pack: \"$out\" is not the check message \"$expected\""

# The README picture: a shipped scene with the figures on.
if [ -f "$bin/data.msc" ]; then
  start "$bin/data.msc" --scene 16 --time 6000 --paused --size 800x600
  key F1
  sleep 1
  shot msc-view
  mkdir -p "$bin/../screenshots"
  cp "$work/msc-view.png" "$bin/../screenshots/msc-view.png"
  xdotool key --window "$wid" Escape
  wait $pid; pid=0
fi
echo "PASS msc view"
