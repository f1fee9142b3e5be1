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

source "$(dirname "$0")/e2e_lib.sh"
need dbus-daemon dbus-monitor openbox wmctrl playerctl xprop xmessage
audio="$work/audio.raw"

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
wm_pid=$!
pids+=($wm_pid)
# Up once it manages the display; an openbox that ended says why. The deadline is
# generous: openbox starts in well under a second, but a loaded machine may hold it.
wm_up() {
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    cat "$work/openbox.txt"
    fail "openbox ended before it managed the display"
  fi
  wmctrl -m > /dev/null 2>&1
}
wait_for 90 "openbox" wm_up

mkdir -p "$work/player"
cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/player/" || fail "content missing in $bin"
[ "$mode" = nomusic ] || cp -r "$bin/music" "$work/player/music" || fail "music missing in $bin"

on_bus() { playerctl -p tessaravine status > /dev/null 2>&1; }
start_on_bus() {  # the player with disk audio: its window at playing size, focused, and its bus name
  start_player "$work/player/player-it"
  pids+=($pid)
  wait_for 20 "the player on the bus" on_bus
}
pc() { playerctl -p tessaravine "$@" 2>&1; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# wait_end SECONDS WHAT PID: waits until that process has ended (the player's end is expected).
wait_end() { pid=0; wait_for "$1" "$2" ended "$3"; }
volume_in() { local v; v=$(pc volume); number_above "$v" "$1" && number_above "$2" "$v"; }
volume_is() { [ "$(pc volume)" = "$1" ]; }
status_is() { [ "$(pc status)" = "$1" ]; }
number_is() { [ "$(pc metadata xesam:trackNumber)" = "$1" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
focus_player() { wmctrl -i -a "$wid"; wait_for 10 "the player window active" active_is "$wid"; }
other_window() {  # opens a plain magenta window and gives it the focus; sets `other` to its id
  xmessage -geometry 400x300+0+0 -bg '#ff00ff' -fg '#ff00ff' "$(printf '%0200d' 0)" > /dev/null 2>&1 &
  pids+=($!)
  xmessage_up() { xdotool search --onlyvisible --class Xmessage > /dev/null 2>&1; }
  wait_for 20 "the xmessage window" xmessage_up
  other=$(xdotool search --onlyvisible --class Xmessage | head -1)
  wmctrl -i -a "$other"
  wait_for 10 "the other window taking the focus" active_is "$other"
}

# press_until_ended KEYS: presses KEYS, and again every 3 s while the player runs
# (up to 5 presses). On a busy machine openbox now and then misses a synthetic
# Alt+F4 although the player has the focus (the player goes on drawing), while
# the close request through wmctrl, which reaches the player by the same route
# from openbox, is never lost.
press_until_ended() {
  local presses=0
  while kill -0 "$pid" 2>/dev/null && [ $presses -lt 5 ]; do
    xdotool key --window "$wid" "$1"
    presses=$((presses + 1))
    local end=$((SECONDS + 3))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
  done
  [ $presses -gt 1 ] && echo "note: $1 pressed $presses times before the player ended"
  return 0
}

case "$mode" in
close)
  for how in alt+F4 wmctrl; do
    start_on_bus
    focus_player || fail "the player window did not take the focus"
    # The window carries our icon, which the desktop shows in its task bar and Alt+Tab.
    # Read whole first: grep -q ending early would cut xprop off (SIGPIPE), failing the pipeline.
    icon=$(xprop -id "$wid" _NET_WM_ICON 2>&1)
    grep -q "Icon (64 x 64)" <<< "$icon" || fail "the window has no 64 px icon: $(head -2 <<< "$icon")"
    if [ "$how" = wmctrl ]; then wmctrl -c Tessaravine; else press_until_ended alt+F4; fi
    expect_exit "the window manager's close ($how)" 5
  done
  echo "PASS close"
  ;;

pause)
  start_on_bus
  focus_player
  # Keys: pause, change track while paused, then one press pauses the new track.
  xdotool key --window "$wid" space
  wait_for 5 "Space did not pause" status_is Paused
  xdotool key --window "$wid" Right
  wait_for 5 "a track change while paused does not play" status_is Playing
  xdotool key --window "$wid" space
  wait_for 5 "the first Space after a track change did not pause" status_is Paused
  xdotool key --window "$wid" space
  wait_for 5 "the next Space did not resume" status_is Playing
  echo "ok: Space after a change while paused"
  # The bus and the media key: stop, change track, then one play-pause pauses.
  pc stop; wait_for 5 "stop" status_is Stopped
  pc next; wait_for 5 "next after stop does not play" status_is Playing
  pc play-pause; wait_for 5 "the first play-pause after a change did not pause" status_is Paused
  xdotool key --window "$wid" XF86AudioNext; wait_for 5 "the media key Next" status_is Playing
  xdotool key --window "$wid" XF86AudioPlay
  wait_for 5 "the first Play/Pause key after a change did not pause" status_is Paused
  echo "ok: play-pause and the media key after a change"
  xdotool key --window "$wid" Escape
  expect_exit "Esc" 5
  echo "PASS pause"
  ;;

single)
  start_on_bus
  first=$pid
  first_wid=$wid
  other_window
  # A second start: no second window, no second song; the first comes to the front.
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio2.raw" "$work/player/player-it" \
    > "$work/second.txt" 2>&1 &
  second=$!
  pids+=($second)
  wait_for 10 "the second start ending" ended $second
  wait $second; code=$?
  [ $code -eq 0 ] || fail "the second start ended with $code: $(cat "$work/second.txt")"
  grep -q "asked to come to the front" "$work/second.txt" || fail "the second start did not say so: $(cat "$work/second.txt")"
  [ ! -s "$work/audio2.raw" ] || fail "the second start played audio"
  wait_for 10 "the first player coming to the front" active_is "$first_wid"
  [ "$(xdotool search --onlyvisible --name '^Tessaravine$' | wc -l)" -eq 1 ] || fail "more than one player window"
  echo "ok: the second start raised the first and ended with 0"
  pid=$first
  xdotool key --window "$first_wid" Escape
  expect_exit "Esc in the first player" 5
  echo "PASS single"
  ;;

mute)
  settings="$XDG_CONFIG_HOME/tessaravine/settings"
  start_on_bus
  focus_player
  xdotool key --window "$wid" minus minus
  wait_for 5 "two presses of - giving -4 dB" volume_in 0.62 0.64
  xdotool key --window "$wid" XF86AudioMute
  wait_for 5 "mute giving volume 0" volume_is 0.000000
  xdotool key --window "$wid" Escape
  expect_exit "Esc while muted" 5
  grep -q "^muted=1$" "$settings" || fail "mute is not saved: $(cat "$settings")"
  grep -q "^volume=0.63" "$settings" || fail "the level is not kept while muted: $(cat "$settings")"
  echo "theme=dark" >> "$settings"
  echo "ok: saved as $(tr '\n' ' ' < "$settings")"
  start_on_bus
  focus_player
  [ "$(pc volume)" = 0.000000 ] || fail "the restart is not muted: $(pc volume)"
  xdotool key --window "$wid" XF86AudioMute
  wait_for 5 "unmute bringing the level back" volume_in 0.62 0.64
  xdotool key --window "$wid" Escape
  expect_exit "Esc after unmute" 5
  grep -q "^muted=0$" "$settings" && grep -q "^theme=dark$" "$settings" || fail "settings after unmute: $(cat "$settings")"
  echo "ok: mute survives a restart, unmute restores the level, other lines are kept"
  # A corrupt value: the default and one line naming the file.
  printf 'volume=loud\n' > "$settings"
  start_on_bus
  [ "$(pc volume)" = 1.000000 ] || fail "a corrupt volume did not give the default: $(pc volume)"
  [ "$(grep -c "$settings: volume=loud" "$work/out.txt")" -eq 1 ] || fail "no line about the corrupt volume"
  kill -TERM $pid
  expect_exit "SIGTERM" 5
  echo "PASS mute"
  ;;

nomusic)
  start_on_bus
  dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" > "$work/signals.txt" 2>&1 &
  pids+=($!)
  wait_for 10 "with no module the status is" status_is Stopped
  told() { grep -q "can be played" "$work/out.txt"; }
  wait_for 10 "a line about the missing modules" told
  changes() { grep -c "member=PropertiesChanged" "$work/signals.txt"; }
  # The monitor is listening: a volume change is seen on it before the count starts.
  before=$(changes)
  pc volume 0.5 > /dev/null
  seen_more() { [ "$(changes)" -gt "$1" ]; }
  wait_for 10 "the monitor seeing a volume change" seen_more "$before"
  # quiet_over SECONDS: the PropertiesChanged signals sent in that stretch of time
  # (a measurement over a window, not a wait), at most 3.
  quiet_over() {
    local from=$(changes)
    sleep "$1"
    local sent=$(($(changes) - from))
    echo "PropertiesChanged over $1 s with nothing to play: $sent"
    [ "$sent" -le 3 ] || fail "$sent PropertiesChanged signals in $1 s"
  }
  quiet_over 3
  [ "$(grep -c "can be played" "$work/out.txt")" -eq 1 ] || fail "the missing modules are reported more than once"
  nonzero=$(tr -d '\000' < "$work/audio.raw" | wc -c)
  [ "$nonzero" -eq 0 ] || fail "the output is not silent"
  # A key chooses a track: one more search (the track number moves on and is announced),
  # and quiet again.
  focus_player
  track=$(pc metadata xesam:trackNumber)
  is_number "$track" || fail "no track number on the bus: \"$track\""
  before=$(changes)
  xdotool key --window "$wid" Right
  moved_on() { ! number_is "$track" && seen_more "$before"; }
  wait_for 10 "the search after a key, announced on the bus" moved_on
  status_is Stopped || fail "after the search the status is $(pc status)"
  echo "ok: Right searched again: track $track -> $(pc metadata xesam:trackNumber), $(($(changes) - before)) signals"
  quiet_over 3
  [ "$(grep -c "can be played" "$work/out.txt")" -eq 1 ] || fail "the search after the key reported the missing modules again"
  alive "after the search"
  xdotool key --window "$wid" Escape
  expect_exit "Esc with nothing to play" 5
  echo "PASS nomusic"
  ;;

expose)
  start_on_bus
  focus_player
  other_window
  not_active() { ! active_is "$wid"; }
  wait_for 10 "the player losing the focus" not_active
  magenta() {  # magenta pixels (the other window's colour) where the player is
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage png:- 2>/dev/null |
      convert png:- -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" -format "%[fx:round(mean*w*h)]" info:
  }
  # In the background the picture stands still (over 3 s: a measurement, not a wait).
  picture_still 3 || fail "the background window is drawn continuously (or cannot be captured)"
  # The other window passes over the player and away: no trace of it is left.
  covered() { number_above "$(magenta)" 1000; }
  uncovered() { local m; m=$(magenta); is_number "$m" && number_above 50 "$m"; }
  xdotool windowmove --sync "$other" "$X" "$Y"
  wait_for 10 "the other window covering the player" covered
  xdotool windowmove --sync "$other" 0 0
  wait_for 10 "the player repainted where the other window was (no ghost)" uncovered
  echo "ok: repainted after the other window moved away"
  # A track change in the background changes the picture.
  before=$(window_picture) || fail "cannot capture the window"
  pc next
  changed() { local now; now=$(window_picture) && [ "$now" != "$before" ]; }
  wait_for 10 "a new picture after a track change in the background" changed
  echo "ok: repainted after a track change in the background"
  kill -TERM $pid
  expect_exit "SIGTERM" 5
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
    wait_for 60 "no progress bar" building
    t0=$(date +%s%N)
    if [ "$how" = Escape ]; then
      wmctrl -i -a "$wid"
      xdotool key --window "$wid" Escape
    else
      kill -s "$how" $pid
    fi
    p=$pid
    wait_end 10 "the player ending after $how during the build" $p
    echo "$how during the texture build: the player ended after $((($(date +%s%N) - t0) / 1000000)) ms"
    wait $p; code=$?
    [ $code -eq 0 ] || fail "exit code $code after $how during the build"
    [ "$(tr -d '\000' < "$work/audio.raw" 2>/dev/null | wc -c)" -eq 0 ] || fail "the player went on to play after $how"
  done
  echo "PASS early"
  ;;

bus)
  start_on_bus
  number_is 1 || fail "not on track 1"
  kill "$bus_pid"
  wait_for 10 "the bus ending" ended "$bus_pid"
  start_bus
  wait_for 20 "the player back on the new bus" on_bus
  pc next
  wait_for 5 "next on the new bus: track" number_is 2
  echo "ok: the player took its name again on the restarted bus"
  kill -TERM $pid
  expect_exit "SIGTERM" 5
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
  dialog_up() { wmctrl -l | grep -q ' DX9ENGINE$'; }
  wait_for 60 "the DX9ENGINE dialog" dialog_up
  box=$(wmctrl -l | awk '/ DX9ENGINE$/ { print $1; exit }')
  wmctrl -i -a "$box"
  xdotool key --window "$box" Return
  p=$pid
  wait_end 10 "the dialog ending the player" $p
  wait $p; code=$?
  [ $code -eq 1 ] || fail "after the OpenGL failure the exit code is $code"
  grep -A1 "DX9ENGINE: Direct3D9 init error" "$work/out.txt" | grep -q "OpenGL 3.3" || fail "the cause is not told"
  echo "ok: $(tr '\n' ' ' < "$work/out.txt")"
  echo "PASS startfail"
  ;;

*) fail "unknown mode $mode" ;;
esac
