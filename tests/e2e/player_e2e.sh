#!/usr/bin/env bash
# Drives the real player-it under an X server (xvfb-run provides DISPLAY).
#   player_e2e.sh BIN_DIR shipped   the shipped content: playlist, keys, clicks, audio, Esc
#   player_e2e.sh BIN_DIR nomusic   no modules at all: keeps running, quits on Esc
#   player_e2e.sh BIN_DIR broken    a broken data.msc: one clear message, non-zero exit
set -uo pipefail
bin=$1
mode=$2
work=$(mktemp -d)
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=0

fail() { echo "FAIL: $*"; exit 1; }
# The player's settings and its bus name stay out of the user's session.
export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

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
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$work/player-it" > "$work/out.txt" 2>&1 &
pid=$!

# Wait for the window at its playing size (the texture build runs first).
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
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 1

geometry=$(xdotool getwindowgeometry --shell "$wid")
eval "$geometry"  # WIDTH, HEIGHT, X, Y
echo "window $WIDTH x $HEIGHT at $X,$Y"

shot() { import -window root "$work/$1.png" 2>/dev/null; }

key() { xdotool key --window "$wid" "$1"; sleep 0.4; kill -0 $pid 2>/dev/null || fail "player died after key $1"; }
click_at() {  # x y in window pixels
  xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.4
  xdotool click 1; sleep 0.6
  kill -0 $pid 2>/dev/null || fail "player died after a click at $1,$2"
}

shot start
if [ "$mode" = nomusic ]; then
# The grey clear colour (120, 120, 120) shows where nothing covers the view.
grey=$(convert "$work/start.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black +opaque "rgb(120,120,120)" \
       -fill white -opaque "rgb(120,120,120)" -format "%[fx:mean*w*h]" info: 2>/dev/null)
echo "grey pixels: $grey"
[ "${grey%.*}" -gt 1000 ] 2>/dev/null || fail "no grey clear colour in the window"
fi

hx=$((WIDTH / 2)); hy=$((HEIGHT / 2))
row_y() { echo $((hy + ((-69 * 10 + 115 * $1 + 57) / 10) * hy / 192)); }  # middle of playlist row $1
button_x() { echo $((hx + $1 * hx / 256)); }                             # a transport target x
band_y=$((hy + 166 * hy / 192))
hover() {  # x y: rest the mouse there for a few frames so the marker or bar settles
  for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.1; done
}

for k in Right Right Left space space Down Up; do key "$k"; done
key Tab                          # the playlist
# The bar follows the mouse: row 2 is brighter with the mouse on it than with the mouse on row 7.
band_mean() {  # screenshot row: mean brightness of that row's band left of x 200
  local top=$((Y + hy + ((-69 * 10 + 115 * $2) / 10) * hy / 192)) height=$((115 * hy / 1920))
  convert "$work/$1.png" -crop "180x${height}+$((X + 10))+${top}" +repage -colorspace gray -format "%[fx:mean*1000]" info:
}
hover 60 "$(row_y 7)"
shot playlist_row7
hover 60 "$(row_y 2)"
shot playlist
on=$(band_mean playlist 2); off=$(band_mean playlist_row7 2)
echo "row 2 brightness: bar on ${on%.*}, bar elsewhere ${off%.*}"
if [ "$mode" = shipped ]; then
  [ "${on%.*}" -gt "${off%.*}" ] || fail "the playlist bar does not follow the mouse"
fi
click_at 60 "$(row_y 2)"         # plays the third title and shows the player
sleep 1
shot player
if [ "$mode" = shipped ]; then
  # The click changed the picture from the playlist to the player scene.
  change=$(compare -metric RMSE "$work/playlist.png" "$work/player.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  echo "playlist -> player picture change (RMSE): $change"
  awk -v c="${change:-0}" 'BEGIN { exit !(c > 0.05) }' || fail "clicking a title did not show the player"
fi
for target in -112 -158 -135 -135; do   # next, previous, pause, resume
  hover "$(button_x $target)" "$band_y"
  click_at "$(button_x $target)" "$band_y"
done
hover "$(button_x -183)" "$band_y"
click_at "$(button_x -183)" "$band_y"   # back to the playlist
xdotool mousemove --window "$wid" "$hx" "$hy"; sleep 0.3
xdotool click 3; sleep 0.5             # a right click toggles the scene
kill -0 $pid 2>/dev/null || fail "player died after a right click"
key Tab
# Dragging: press, move, release moves the window; the release does not click again.
xdotool mousemove --window "$wid" $((WIDTH - 60)) 40; sleep 0.3; xdotool mousedown 1; sleep 0.3; xdotool mousemove_relative -- -30 20; sleep 0.5; xdotool mousemove_relative -- -10 5; sleep 0.5; xdotool mouseup 1
sleep 0.5
kill -0 $pid 2>/dev/null || fail "player died while dragged"
moved=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),.*/\1/p')
echo "window x after the drag: $moved (was $X)"
[ "${moved:-$X}" -ne "$X" ] || fail "dragging did not move the window"

# Esc ends the process with code 0 within 2 s.
xdotool key --window "$wid" Escape
for _ in $(seq 1 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then fail "still running 2 s after Esc"; fi
wait $pid
code=$?
[ $code -eq 0 ] || fail "exit code $code after Esc: $(cat "$work/out.txt")"

if [ "$mode" = shipped ]; then
  [ -s "$audio" ] || fail "no audio written"
  nonzero=$(head -c 4000000 "$audio" | tr -d '\000' | wc -c)
  [ "$nonzero" -gt 1000 ] || fail "the audio output is silent"
  # Pictures of the window for the README (build/screenshots).
  mkdir -p "$bin/../screenshots"
  for name in playlist player; do
    convert "$work/$name.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$bin/../screenshots/$name.png" 2>/dev/null
  done
fi
echo "PASS $mode"
