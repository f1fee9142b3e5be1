#!/usr/bin/env bash
# The player on a desktop with a window manager (openbox) under an X server that
# xvfb-run gives, on a private session bus, as a user meets it.
#   desktop_wm_e2e.sh BIN_DIR close     Alt+F4 and wmctrl -c end the player with code 0
#   desktop_wm_e2e.sh BIN_DIR pause     after a track change the first pause press pauses
#   desktop_wm_e2e.sh BIN_DIR single    a second start raises the first and exits 0
#   desktop_wm_e2e.sh BIN_DIR mute      mute and the level survive a restart
#   desktop_wm_e2e.sh BIN_DIR nomusic   no playable module: quiet, stopped, little bus traffic
#   desktop_wm_e2e.sh BIN_DIR expose    a background window is repainted when uncovered or changed
#   desktop_wm_e2e.sh BIN_DIR early     SIGTERM, SIGHUP or Esc during the texture build end the player with 0
#   desktop_wm_e2e.sh BIN_DIR bus       the bus restarts: the player takes its name on the new one
#   desktop_wm_e2e.sh BIN_DIR startfail without OpenGL 3.3 or without a display: the real cause, exit 1
set -uo pipefail
bin=$1
mode=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do { kill -9 "$p" && wait "$p"; } 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && sed 's/^/  player: /' "$work/out.txt"; exit 1; }

# until SECONDS COMMAND...: runs COMMAND until it succeeds; false after SECONDS.
until_ok() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000)); shift
  until "$@" 2>/dev/null; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

export XDG_CONFIG_HOME="$work/config"
start_bus() {  # a private session bus at a fixed address, so that it can restart there
  dbus-daemon --session --fork --nopidfile --address="unix:path=$work/bus" --print-pid=1 > "$work/bus.txt" ||
    fail "no dbus-daemon"
  bus_pid=$(cat "$work/bus.txt")
  pids+=("$bus_pid")
}
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
start_bus

openbox --sm-disable > "$work/openbox.txt" 2>&1 &
pids+=($!)
until_ok 20 wmctrl -m > /dev/null || fail "openbox did not start"

mkdir -p "$work/player"
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/player/" || fail "content missing in $bin"
[ "$mode" = nomusic ] || cp -r "$bin/music" "$work/player/music" || fail "music missing in $bin"

pid=0
wid=""
player_window() {  # true once the player's window is mapped at its playing size
  wid=$(xdotool search --onlyvisible --name '^Tessaravine$' 2>/dev/null | head -1)
  [ -n "$wid" ] || return 1
  local h
  h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  [ "${h:-0}" -gt 100 ]
}
start_player() {  # starts the player with disk audio, waits for its window and the bus name
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$work/player/player-it" \
    > "$work/out.txt" 2>&1 &
  pid=$!
  pids+=($pid)
  until_ok 120 player_window || fail "no player window"
  until_ok 20 playerctl -p tessaravine status > /dev/null || fail "the player is not on the bus"
}
expect_exit() {  # what: the player must end within 5 s with code 0
  until_ok 5 bash -c "! kill -0 $pid" || fail "still running 5 s after $1"
  wait $pid
  local code=$?
  [ $code -eq 0 ] || fail "exit code $code after $1"
  echo "ok: $1 ends the player with code 0"
}
pc() { playerctl -p tessaravine "$@" 2>&1; }
status_is() { [ "$(pc status)" = "$1" ]; }
number_is() { [ "$(pc metadata xesam:trackNumber)" = "$1" ]; }
focus_player() { wmctrl -i -a "$wid"; until_ok 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $wid ]"; }
other_window() {  # opens a plain window and gives it the focus; prints its id
  xmessage -geometry 400x300+0+0 -bg '#ff00ff' -fg '#ff00ff' "$(printf '%0200d' 0)" > /dev/null 2>&1 &
  pids+=($!)
  local id=""
  until_ok 20 bash -c "xdotool search --onlyvisible --class Xmessage > /dev/null" || fail "no xmessage window"
  id=$(xdotool search --onlyvisible --class Xmessage | head -1)
  wmctrl -i -a "$id"
  until_ok 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $id ]" || fail "the other window did not take the focus"
  echo "$id"
}

case "$mode" in
close)
  for how in alt+F4 wmctrl; do
    start_player
    focus_player || fail "the player window did not take the focus"
    if [ "$how" = wmctrl ]; then wmctrl -c Tessaravine; else xdotool key --window "$wid" alt+F4; fi
    expect_exit "the window manager's close ($how)"
  done
  echo "PASS close"
  ;;

pause)
  start_player
  focus_player
  # Keys: pause, change track while paused, then one press pauses the new track.
  xdotool key --window "$wid" space
  until_ok 5 status_is Paused || fail "Space did not pause"
  xdotool key --window "$wid" Right
  until_ok 5 status_is Playing || fail "a track change while paused does not play"
  xdotool key --window "$wid" space
  until_ok 5 status_is Paused || fail "the first Space after a track change did not pause: $(pc status)"
  xdotool key --window "$wid" space
  until_ok 5 status_is Playing || fail "the next Space did not resume"
  echo "ok: Space after a change while paused"
  # The bus and the media key: stop, change track, then one play-pause pauses.
  pc stop; until_ok 5 status_is Stopped || fail "stop"
  pc next; until_ok 5 status_is Playing || fail "next after stop does not play"
  pc play-pause; until_ok 5 status_is Paused || fail "the first play-pause after a change did not pause"
  xdotool key --window "$wid" XF86AudioNext; until_ok 5 status_is Playing || fail "the media key Next"
  xdotool key --window "$wid" XF86AudioPlay
  until_ok 5 status_is Paused || fail "the first Play/Pause key after a change did not pause"
  echo "ok: play-pause and the media key after a change"
  xdotool key --window "$wid" Escape
  expect_exit "Esc"
  echo "PASS pause"
  ;;

single)
  start_player
  first=$pid
  first_wid=$wid
  other=$(other_window)
  # A second start: no second window, no second song; the first comes to the front.
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio2.raw" "$work/player/player-it" \
    > "$work/second.txt" 2>&1 &
  second=$!
  pids+=($second)
  until_ok 10 bash -c "! kill -0 $second" || fail "the second start is still running"
  wait $second; code=$?
  [ $code -eq 0 ] || fail "the second start ended with $code: $(cat "$work/second.txt")"
  grep -q "asked to come to the front" "$work/second.txt" || fail "the second start did not say so: $(cat "$work/second.txt")"
  [ ! -s "$work/audio2.raw" ] || fail "the second start played audio"
  until_ok 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $first_wid ]" ||
    fail "the first player did not come to the front (active $(xdotool getactivewindow), player $first_wid, other $other)"
  [ "$(xdotool search --onlyvisible --name '^Tessaravine$' | wc -l)" -eq 1 ] || fail "more than one player window"
  echo "ok: the second start raised the first and ended with 0"
  pid=$first
  xdotool key --window "$first_wid" Escape
  expect_exit "Esc in the first player"
  echo "PASS single"
  ;;

mute)
  settings="$XDG_CONFIG_HOME/tessaravine/settings"
  start_player
  focus_player
  xdotool key --window "$wid" minus minus
  until_ok 5 bash -c "playerctl -p tessaravine volume | awk '{ exit !(\$1 > 0.62 && \$1 < 0.64) }'" ||
    fail "two presses of - are not -4 dB: $(pc volume)"
  xdotool key --window "$wid" XF86AudioMute
  until_ok 5 bash -c "[ \"\$(playerctl -p tessaravine volume)\" = 0.000000 ]" || fail "mute: volume $(pc volume)"
  xdotool key --window "$wid" Escape
  expect_exit "Esc while muted"
  grep -q "^muted=1$" "$settings" || fail "mute is not saved: $(cat "$settings")"
  grep -q "^volume=0.63" "$settings" || fail "the level is not kept while muted: $(cat "$settings")"
  echo "theme=dark" >> "$settings"
  echo "ok: saved as $(tr '\n' ' ' < "$settings")"
  start_player
  focus_player
  [ "$(pc volume)" = 0.000000 ] || fail "the restart is not muted: $(pc volume)"
  xdotool key --window "$wid" XF86AudioMute
  until_ok 5 bash -c "playerctl -p tessaravine volume | awk '{ exit !(\$1 > 0.62 && \$1 < 0.64) }'" ||
    fail "unmute did not bring the level back: $(pc volume)"
  xdotool key --window "$wid" Escape
  expect_exit "Esc after unmute"
  grep -q "^muted=0$" "$settings" && grep -q "^theme=dark$" "$settings" || fail "settings after unmute: $(cat "$settings")"
  echo "ok: mute survives a restart, unmute restores the level, other lines are kept"
  # A corrupt value: the default and one line naming the file.
  printf 'volume=loud\n' > "$settings"
  start_player
  [ "$(pc volume)" = 1.000000 ] || fail "a corrupt volume did not give the default: $(pc volume)"
  [ "$(grep -c "$settings: volume=loud" "$work/out.txt")" -eq 1 ] || fail "no line about the corrupt volume"
  kill -TERM $pid
  expect_exit "SIGTERM"
  echo "PASS mute"
  ;;

nomusic)
  start_player
  dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" > "$work/signals.txt" 2>&1 &
  pids+=($!)
  until_ok 10 status_is Stopped || fail "with no module the status is $(pc status)"
  until_ok 10 grep -q "can be played" "$work/out.txt" || fail "no line about the missing modules"
  size1=$(stat -c %s "$work/signals.txt")
  sleep 3  # a stretch of time over which the traffic is counted, not a wait for something
  signals=$(grep -c "member=PropertiesChanged" "$work/signals.txt")
  echo "PropertiesChanged over 3 s with nothing to play: $signals"
  [ "$signals" -le 3 ] || fail "$signals PropertiesChanged signals in 3 s"
  [ "$(grep -c "can be played" "$work/out.txt")" -eq 1 ] || fail "the missing modules are reported more than once"
  nonzero=$(tr -d '\000' < "$work/audio.raw" | wc -c)
  [ "$nonzero" -eq 0 ] || fail "the output is not silent"
  # A key chooses a track: one more search, and quiet again.
  focus_player
  xdotool key --window "$wid" Right
  until_ok 10 status_is Stopped || fail "after a key: $(pc status)"
  kill -0 $pid || fail "the player ended"
  xdotool key --window "$wid" Escape
  expect_exit "Esc with nothing to play"
  echo "PASS nomusic"
  ;;

expose)
  start_player
  focus_player
  other=$(other_window)
  until_ok 10 bash -c "[ \"\$(xdotool getactivewindow)\" != $wid ]" || fail "the player kept the focus"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png" 2>/dev/null; }
  magenta() { convert "$work/$1.png" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
                -format "%[fx:round(mean*w*h)]" info:; }
  # In the background the picture stands still.
  sleep 1; shot still1; sleep 1; shot still2
  [ "$(compare -metric AE "$work/still1.png" "$work/still2.png" null: 2>&1)" = 0 ] ||
    fail "the background window is drawn continuously"
  # The other window passes over the player and away: no trace of it is left.
  xdotool windowmove --sync "$other" "$X" "$Y"; sleep 0.5
  shot covered
  [ "$(magenta covered)" -gt 1000 ] || fail "the other window did not cover the player"
  xdotool windowmove --sync "$other" 0 0
  until_ok 10 bash -c "shot(){ import -window root -crop '${WIDTH}x${HEIGHT}+${X}+${Y}' +repage '$work/after.png'; }; shot;
    [ \"\$(convert '$work/after.png' -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' -format '%[fx:round(mean*w*h)]' info:)\" -lt 50 ]" ||
    fail "a ghost of the other window is left: $(magenta after) magenta pixels"
  echo "ok: repainted after the other window moved away"
  # A track change in the background changes the picture.
  shot before
  pc next
  until_ok 10 bash -c "import -window root -crop '${WIDTH}x${HEIGHT}+${X}+${Y}' +repage '$work/changed.png';
    [ \"\$(compare -metric AE '$work/before.png' '$work/changed.png' null: 2>&1)\" != 0 ]" ||
    fail "a track change in the background left the old picture"
  echo "ok: repainted after a track change in the background"
  kill -TERM $pid
  expect_exit "SIGTERM"
  echo "PASS expose"
  ;;
early)
  building() {  # the window shows the progress bar of the texture build
    wid=$(xdotool search --onlyvisible --name '^Tessaravine$' 2>/dev/null | head -1)
    [ -n "$wid" ] || return 1
    local h
    h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    [ "${h:-0}" -gt 0 ] && [ "${h:-0}" -le 100 ]
  }
  for how in TERM HUP Escape; do
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$work/player/player-it" \
      > "$work/out.txt" 2>&1 &
    pid=$!
    pids+=($pid)
    until_ok 60 building || fail "no progress bar"
    t0=$(date +%s%N)
    if [ "$how" = Escape ]; then
      wmctrl -i -a "$wid"
      xdotool key --window "$wid" Escape
    else
      kill -s "$how" $pid
    fi
    until_ok 10 bash -c "! kill -0 $pid" || fail "still running 10 s after $how during the build"
    echo "$how during the texture build: the player ended after $((($(date +%s%N) - t0) / 1000000)) ms"
    wait $pid; code=$?
    [ $code -eq 0 ] || fail "exit code $code after $how during the build"
    [ "$(tr -d '\000' < "$work/audio.raw" 2>/dev/null | wc -c)" -eq 0 ] || fail "the player went on to play after $how"
  done
  echo "PASS early"
  ;;

bus)
  start_player
  number_is 1 || fail "not on track 1"
  kill "$bus_pid"
  until_ok 10 bash -c "! kill -0 $bus_pid" || fail "the bus did not end"
  start_bus
  until_ok 20 bash -c "playerctl -p tessaravine status > /dev/null" || fail "the player did not come back on the new bus"
  pc next
  until_ok 5 number_is 2 || fail "next on the new bus: track $(pc metadata xesam:trackNumber)"
  echo "ok: the player took its name again on the restarted bus"
  kill -TERM $pid
  expect_exit "SIGTERM"
  echo "PASS bus"
  ;;
startfail)
  # No display at all: one line, exit 1, nothing played.
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    timeout 60 "$work/player/player-it" > "$work/out.txt" 2>&1
  code=$?
  [ $code -eq 1 ] || fail "without a display the exit code is $code"
  [ "$(grep -c "no display could be opened" "$work/out.txt")" -eq 1 ] || fail "no line about the display"
  [ "$(tr -d '\000' < "$work/audio.raw" 2>/dev/null | wc -c)" -eq 0 ] || fail "without a display the player played"
  echo "ok: no display: $(grep "no display" "$work/out.txt")"
  # OpenGL below 3.3: the system's text, and the cause on the next line of the same dialog.
  MESA_GL_VERSION_OVERRIDE=3.0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$work/player/player-it" > "$work/out.txt" 2>&1 &
  pid=$!
  pids+=($pid)
  # SDL names its dialog only in _NET_WM_NAME, which wmctrl reads.
  until_ok 60 bash -c "wmctrl -l | grep -q ' DX9ENGINE$'" || fail "no DX9ENGINE dialog"
  box=$(wmctrl -l | awk '/ DX9ENGINE$/ { print $1; exit }')
  wmctrl -i -a "$box"
  xdotool key --window "$box" Return
  until_ok 10 bash -c "! kill -0 $pid" || fail "the dialog did not end the player"
  wait $pid; code=$?
  [ $code -eq 1 ] || fail "after the OpenGL failure the exit code is $code"
  grep -A1 "DX9ENGINE: Direct3D9 init error" "$work/out.txt" | grep -q "OpenGL 3.3" || fail "the cause is not told"
  echo "ok: $(tr '\n' ' ' < "$work/out.txt")"
  echo "PASS startfail"
  ;;

*) fail "unknown mode $mode" ;;
esac
