#!/usr/bin/env bash
# Drives "msc view" under an X server (xvfb-run provides DISPLAY): it opens and
# draws, Page Up changes the scene, a broken pack keeps the picture and puts
# the error in the title, a fixed pack shows its new content, a material change
# builds no texture, the second of two quick saves shows, a misspelt command is
# reported on stderr and in a banner, T shows a texture
# slot, F1 the figures, C / Shift+C step the camera, F12 writes a screenshot, Space runs the clock and the music, Esc quits. Then a shipped scene with the figures on
# for the README picture (build/screenshots/msc-view.png). Every wait is on a
# condition with a deadline (tests/e2e/e2e_lib.sh).
#   msc_view_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/e2e_lib.sh"

"$bin/e2e-view-fixture" "$work/data.msc" || fail "cannot write the fixture pack"
cp "$bin/micra.wbmp" "$work/" || fail "no font in $bin"

# view_window_ready: the window is there and its title names the scene (it is
# set just before the first frame is drawn).
view_window_ready() {
  wid=$(xdotool search --name 'msc view' 2>/dev/null | head -1)
  [ -n "$wid" ] && xdotool getwindowname "$wid" 2>/dev/null | grep -q '^scene'
}
# start PACK ARGS...: starts msc view (stderr in $work/out.txt), waits for its window and focuses it.
start() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$bin/msc" view "$@" 2> "$work/out.txt" &
  pid=$!
  wait_for 120 "the msc view window" view_window_ready
  focus_window
}
title() { xdotool getwindowname "$wid"; }
title_matches() { title | grep -q -- "$1"; }
# wait_title PATTERN: up to 20 s for the title to match.
wait_title() { wait_for 20 "the title matching \"$1\"" title_matches "$1"; }
shot() {  # NAME: the window's picture in NAME.png; a failed capture fails the test
  rm -f "$work/$1.png"
  screenshot "$work/root.png" && convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png" ||
    fail "cannot capture the window for $1"
}
key() { xdotool key --window "$wid" "$1"; alive "after key $1"; }
change() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { number_above "$@"; }
# changed_from FROM NAME MIN: takes the shot NAME; true when it differs from the shot FROM by more than MIN.
changed_from() { shot "$2"; above "$(change "$1" "$2")" "$3"; }
# wait_change FROM NAME MIN WHAT: up to 20 s for the window to show a picture that differs so.
wait_change() { wait_for 20 "$4" changed_from "$1" "$2" "$3"; }
# spread_above NAME MIN: takes the shot NAME; true when its grey levels spread more than MIN.
spread_above() {
  shot "$1"
  spread=$(convert "$work/$1.png" -colorspace gray -format "%[fx:standard_deviation]" info:)
  above "$spread" "$2"
}

module="$bin/music/GLASS HORIZON.it"
[ -f "$module" ] || fail "no module at $module"
start "$work/data.msc" --scene 3 --time 1000 --paused --size 800x600 --music "$module"
wait_for 20 "a picture in the window (not a flat colour)" spread_above start 0.02
echo "window $WIDTH x $HEIGHT; picture spread $spread"

key Prior
wait_title '^scene 4'
wait_change start scene4 0.01 "Page Up changing the picture"
echo "scene 3 -> 4 change: $(change start scene4)"

# A broken pack saved by rename: the picture stays, the title shows the error.
printf 'fontname:[micra.wbmp]\nnothing else\n' > "$work/broken.tmp"
mv "$work/broken.tmp" "$work/data.msc"
wait_title 'last good'
title | grep -q 'data.msc' || fail "the error in the title does not name the pack: $(title)"
echo "title while broken: $(title)"
grep -q 'data.msc' "$work/out.txt" || fail "no error on stderr"
shot broken
c=$(change scene4 broken); echo "picture change while broken: $c"
above 0.01 "$c" || fail "the picture changed when the pack broke"

# The fixed pack with other content: the picture follows it.
"$bin/e2e-view-fixture" "$work/new.tmp" 2 && mv "$work/new.tmp" "$work/data.msc"
wait_title '^scene 4'
wait_change broken fixed 0.005 "the new content showing"
echo "picture change after the fix: $(change broken fixed)"

# Reloads: msc view says "picture shown" once a reload's first frame is on screen.
shown() { grep -c 'picture shown' "$work/out.txt"; }
shown_more() { [ "$(shown)" -gt "$1" ]; }
# quiet: no reload was shown in the last 1.5 s of calls (seen and since hold the last count and when it changed).
quiet() {
  local now ms
  now=$(shown); ms=$(($(date +%s%N) / 1000000))
  [ "$now" = "$seen" ] || { seen=$now; since=$ms; }
  [ $((ms - since)) -ge 1500 ]
}
# settle N: waits for a reload after count N, then until none follows for 1.5 s
# (a save written in place may be seen half written and then again).
settle() {
  wait_for 20 "a reload after the save" shown_more "$1"
  seen=-1 since=0
  wait_for 30 "the reloads settling" quiet
}
"$bin/e2e-view-fixture" "$work/v2.msc" 2
"$bin/e2e-view-fixture" "$work/v3.msc" 3
[ "$(stat -c %s "$work/v2.msc")" = "$(stat -c %s "$work/v3.msc")" ] || fail "the fixture variants differ in size"

# A material-only change builds no texture slot and shows.
n=$(shown)
cat "$work/v3.msc" > "$work/data.msc"
settle "$n"
grep 'picture shown' "$work/out.txt" | tail -1 | grep -q ', 0 texture slots built' \
  || fail "a material change built texture slots: $(grep 'picture shown' "$work/out.txt" | tail -1)"
shot material
c=$(change fixed material); echo "material change: $c"
above "$c" 0.005 || fail "the material change does not show"

# Two saves of the same size within 100 ms, written in place: the second one is what shows.
n=$(shown)
cat "$work/v2.msc" > "$work/data.msc"; cat "$work/v3.msc" > "$work/data.msc"
settle "$n"
shot twice
c=$(change material twice); echo "after two quick saves, change from the second save's picture: $c"
above 0.001 "$c" || fail "the second of two quick saves does not show"

# A save with a mistake the check finds: the finding on stderr (and as a banner in the window).
sed 's/ChessField(32,32)/ChessFeld(32,32)/' "$work/v3.msc" > "$work/typo.tmp" && mv "$work/typo.tmp" "$work/data.msc"
wait_for 20 "the finding on stderr" grep -q 'did you mean ChessField' "$work/out.txt"
grep -q 'data.msc:[0-9]*:1: error: unknown command "ChessFeld" (did you mean ChessField?)' "$work/out.txt" \
  || fail "no finding on stderr for a misspelt command"
wait_change twice typo 0.002 "the banner in the window"
echo "picture change with the banner: $(change twice typo)"
"$bin/e2e-view-fixture" "$work/new.tmp" 2 && mv "$work/new.tmp" "$work/data.msc"

key t
wait_title '^slot 5 CHECKER 64x64'
wait_change fixed slot 0.01 "T showing the slot"
echo "scene -> slot view change: $(change fixed slot)"
key Up
wait_title '^slot 7 SMALL 32x32'
key Down
wait_title '^slot 5 CHECKER'
key t
wait_title '^scene 4'
key F1
wait_change fixed figures 0.002 "F1 showing the overlay"
echo "overlay change: $(change fixed figures)"

# C and Shift+C step the camera both ways.
key c
wait_title '^scene 4, camera 5'
key shift+c
wait_title '^scene 4, camera 4'
key shift+c
wait_title '^scene 4, camera 3'
key c
wait_title '^scene 4, camera 4'

# F12 writes the picture beside the pack, a second one under a new name; the paths are said on stderr.
key F12
wait_for 20 "the screenshot" grep -q "screenshot $work/data-scene-4-1000.png" "$work/out.txt"
key F12
wait_for 20 "the second screenshot" grep -q "screenshot $work/data-scene-4-1000-2.png" "$work/out.txt"
size=$(identify -format '%wx%h' "$work/data-scene-4-1000.png" 2>/dev/null)
echo "screenshot $size"
[ -f "$work/data-scene-4-1000-2.png" ] || fail "the second screenshot is not written"
above "${size%x*}" 639 || fail "the screenshot is not a picture of the window: \"$size\""

# Space runs the clock and the music with it; paused, the music was silent.
[ -f "$work/audio.raw" ] || fail "no audio capture while paused (the music is not opened)"
silent=$(audio_bytes "$work/audio.raw")
[ "$silent" -lt 100 ] || fail "music played while the clock stood"
music_heard() { [ "$(audio_bytes "$work/audio.raw")" -gt 10000 ]; }
key space
wait_for 20 "music while the clock runs" music_heard
key space
echo "audio bytes other than zero: $silent while paused, $(audio_bytes "$work/audio.raw") once running"

xdotool key --window "$wid" Escape
expect_exit Esc 3

# A pack that never loaded: the check message and exit code 1, no window.
printf 'fontname:[micra.wbmp]\nnothing else\n' > "$work/broken.msc"
out=$(SDL_VIDEODRIVER=x11 timeout 20 "$bin/msc" view "$work/broken.msc" 2>&1); code=$?
[ $code -eq 1 ] || fail "broken pack: exit code $code"
expected=$("$bin/msc" check "$work/broken.msc")
[ "$out" = "msc view: $expected" ] || fail "broken pack: \"$out\" is not the check message \"$expected\""

# The README picture: a shipped scene with the figures on.
if [ -f "$bin/data.msc" ]; then
  start "$bin/data.msc" --scene 16 --time 6000 --paused --size 800x600
  wait_for 20 "a picture of the shipped scene" spread_above readme-plain 0.02
  key F1
  wait_change readme-plain msc-view 0.002 "F1 showing the overlay on the shipped scene"
  mkdir -p "$bin/../screenshots"
  cp "$work/msc-view.png" "$bin/../screenshots/msc-view.png"
  xdotool key --window "$wid" Escape
  expect_exit "Esc on the shipped scene" 3
fi
echo "PASS msc view"
