#!/usr/bin/env bash
# Drives the real player-it under an X server (xvfb-run provides DISPLAY).
#   player_e2e.sh BIN_DIR shipped   the shipped content: playlist, keys, clicks, audio, Esc;
#                                   the effect of each (the track, paused or playing, the
#                                   scene shown) is read on a private session bus and seen
#   player_e2e.sh BIN_DIR nomusic   no modules at all: keeps running, quits on Esc
#   player_e2e.sh BIN_DIR broken    a broken data.msc: one clear message, non-zero exit
set -uo pipefail
bin=$1
mode=$2
work=$(mktemp -d)
pid=0
bus_pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; [ "$bus_pid" -gt 0 ] && kill "$bus_pid"; rm -rf "$work"' EXIT
source "$(dirname "$0")/e2e_lib.sh"
# The player's settings and its bus name stay out of the user's session.
export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
if [ "$mode" = shipped ]; then
  need dbus-daemon playerctl
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 > "$work/bus.txt" || fail "no dbus-daemon"
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus.txt")
  bus_pid=$(sed -n 2p "$work/bus.txt")
fi
pc() { playerctl -p tessaravine "$@" 2>&1; }
track_is() { [ "$(pc metadata xesam:trackNumber)" = "$1" ]; }
status_is() { [ "$(pc status)" = "$1" ]; }

# The player reads its content from its own directory: give it a private copy.
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/" || fail "content missing in $bin"
cp "$bin/rf.tmp" "$bin/winpos1.mwp" "$work/" 2>/dev/null
[ "$mode" = shipped ] && cp -r "$bin/music" "$work/music"
# Without music the player runs an empty pack, so the grey clear colour shows.
[ "$mode" = nomusic ] && { "$bin/e2e-fixture-pack" "$work/data.msc" || fail "cannot write the fixture pack"; }

if [ "$mode" = broken ]; then
  printf 'fontname:[micra.wbmp]\nnothing else\n' > "$work/data.msc"
  out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 20 "$work/player-it" 2>&1)
  code=$?
  echo "$out"
  [ $code -ne 0 ] && [ $code -ne 124 ] || fail "broken pack: exit code $code"
  echo "$out" | grep -q "data.msc" || fail "the message does not name data.msc"
  echo "PASS broken"
  exit 0
fi

audio="$work/audio.raw"
start_player "$work/player-it"
echo "window $WIDTH x $HEIGHT at $X,$Y"

shot() { screenshot "$work/$1.png" || fail "cannot capture the screen"; }

key() { xdotool key --window "$wid" "$1"; alive "after key $1"; }
# key_then KEY WHAT CONDITION...: presses KEY and waits for its effect.
key_then() { key "$1"; shift; wait_for 20 "$@"; }
click_at() {  # x y in window pixels: the click acts where the last frame saw the mouse
  hover "$1" "$2"
  xdotool click 1
  alive "after a click at $1,$2"
}

if [ "$mode" = nomusic ]; then
# The grey clear colour (120, 120, 120) shows where nothing covers the view.
grey_pixels() {
  convert "$work/start.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque "rgb(120,120,120)" \
    -fill white -opaque "rgb(120,120,120)" -format "%[fx:mean*w*h]" info: 2>/dev/null
}
grey_shows() { shot start; grey=$(grey_pixels); number_above "$grey" 1000; }
wait_for 30 "the grey clear colour in the window" grey_shows
echo "grey pixels: $grey"
fi

hx=$((WIDTH / 2)); hy=$((HEIGHT / 2))
row_y() { echo $((hy + ((-69 * 10 + 115 * $1 + 57) / 10) * hy / 192)); }  # middle of playlist row $1
button_x() { echo $((hx + $1 * hx / 256)); }                             # a transport target x
band_y=$((hy + 166 * hy / 192))
hover() {  # x y: the mouse there and, when the picture moves, a frame drawn since, so the marker or bar follows it
  xdotool mousemove --sync --window "$wid" "$1" "$2"
  if [ "$mode" = shipped ]; then frames_pass; else alive "after moving the mouse"; fi
}

if [ "$mode" = shipped ]; then
  # Each key's effect on the bus: the track (1 to 12) and paused or playing.
  wait_for 120 "the first track playing" status_is Playing
  track_is 1 || fail "the first track is $(pc metadata xesam:trackNumber), not 1"
  key_then Right "Right: track 2" track_is 2
  key_then Right "Right: track 3" track_is 3
  key_then Left "Left: track 2" track_is 2
  key_then space "Space: paused" status_is Paused
  key_then space "Space: playing again" status_is Playing
  key_then Down "Down: track 3" track_is 3
  key_then Up "Up: track 2" track_is 2
  echo "ok: Right, Left, Space, Down and Up change the track and pause as they should"
else
  for k in Right Right Left space space Down Up; do key "$k"; done
fi
key Tab                          # the playlist
# The bar follows the mouse: row 2 is brighter with the mouse on it than with the mouse on row 7.
band_mean() {  # screenshot row: mean brightness of that row's band left of x 200
  local top=$((Y + hy + ((-69 * 10 + 115 * $2) / 10) * hy / 192)) height=$((115 * hy / 1920))
  convert "$work/$1.png" -crop "180x${height}+$((X + 10))+${top}" +repage -colorspace gray -format "%[fx:mean*1000]" info:
}
bar_follows() {
  hover 60 "$(row_y 7)"
  shot playlist_row7
  hover 60 "$(row_y 2)"
  shot playlist
  on=$(band_mean playlist 2); off=$(band_mean playlist_row7 2)
  echo "row 2 brightness: bar on ${on%.*}, bar elsewhere ${off%.*}"
  [ "$mode" != shipped ] || number_above "$on" "$off"
}
wait_for 60 "the playlist bar following the mouse" bar_follows
rmse() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
click_at 60 "$(row_y 2)"         # plays the third title and shows the player
if [ "$mode" = shipped ]; then
  # The click changed the picture from the playlist to the player scene.
  player_shows() {
    shot player
    change=$(rmse playlist player)
    echo "playlist -> player picture change (RMSE): $change"
    number_above "$change" 0.05
  }
  wait_for 30 "the player scene after clicking a title" player_shows
  track_is 3 || fail "the click on the third title plays track $(pc metadata xesam:trackNumber)"
  # scene_is playlist|player: the window is nearer to that scene's picture than to the other's.
  scene_is() {
    local other=playlist
    [ "$1" = playlist ] && other=player
    shot now
    local near far
    near=$(rmse now "$1"); far=$(rmse now "$other")
    number_above "$far" "$near"
  }
  click_then() {  # x WHAT CONDITION...: a click on that transport target and its effect
    click_at "$(button_x "$1")" "$band_y"
    shift
    wait_for 20 "$@"
  }
  click_then -112 "the Next button: track 4" track_is 4
  click_then -158 "the Previous button: track 3" track_is 3
  click_then -135 "the Pause button: paused" status_is Paused
  click_then -135 "the Pause button again: playing" status_is Playing
  click_then -183 "the Playlist button: the playlist shown" scene_is playlist
  echo "ok: Next, Previous, Pause and Playlist buttons"
  xdotool mousemove --sync --window "$wid" "$hx" "$hy"
  xdotool click 3                        # a right click toggles the scene
  wait_for 20 "a right click showing the player" scene_is player
  key_then Tab "Tab showing the playlist" scene_is playlist
  track_is 3 || fail "the scene changes changed the track"
  echo "ok: a right click and Tab switch the scene"
else
  shot player
  for target in -112 -158 -135 -135; do   # next, previous, pause, resume
    click_at "$(button_x $target)" "$band_y"
  done
  click_at "$(button_x -183)" "$band_y"   # back to the playlist
  xdotool mousemove --sync --window "$wid" "$hx" "$hy"
  xdotool click 3                        # a right click toggles the scene
  alive "after a right click"
  key Tab
fi
# Dragging: press, move, release moves the window; the release does not click again.
xdotool mousemove --sync --window "$wid" $((WIDTH - 60)) 40
xdotool mousedown 1
xdotool mousemove_relative --sync -- -30 20
xdotool mousemove_relative --sync -- -10 5
xdotool mouseup 1
alive "while dragged"
window_x() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),.*/\1/p'; }
moved_away() { moved=$(window_x); [ -n "$moved" ] && [ "$moved" -ne "$X" ]; }
wait_for 20 "the window moving when dragged" moved_away
echo "window x after the drag: $moved (was $X)"

if [ "$mode" = shipped ]; then
  # The music starts once the textures are built: wait until the capture holds sound.
  wait_for 120 "sound in the audio output" audio_heard "$audio"
fi

# Esc ends the process with code 0.
xdotool key --window "$wid" Escape
expect_exit "Esc"

if [ "$mode" = shipped ]; then
  echo "non-zero audio bytes: $(audio_bytes "$audio") of $(stat -c %s "$audio")"
  audio_heard "$audio" || fail "the audio output is silent"
  # Pictures of the window for the README (build/screenshots).
  mkdir -p "$bin/../screenshots"
  for name in playlist player; do
    convert "$work/$name.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$bin/../screenshots/$name.png" 2>/dev/null
  done
fi
echo "PASS $mode"
