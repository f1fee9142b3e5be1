#!/usr/bin/env bash
# The player as a desktop program, end to end under an X server (xvfb-run gives DISPLAY).
#   desktop_e2e.sh BIN_DIR signals          SIGTERM and SIGINT end a running player with code 0
#   desktop_e2e.sh BIN_DIR mpris            MPRIS on a private session bus, driven by playerctl
#   desktop_e2e.sh BIN_DIR nobus            no session bus: one line, the player runs and quits on Esc
#   desktop_e2e.sh BIN_DIR options          --help, --version and bad --fps values
#   desktop_e2e.sh BIN_DIR install BUILD    cmake --install into a temporary prefix, run the launcher
set -uo pipefail
bin=$1
mode=$2
build=${3:-}
work=$(mktemp -d)
pid=0
bus_pid=0
monitor_pid=0
second=0
cleanup() {
  [ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null
  [ "$monitor_pid" -gt 0 ] && kill "$monitor_pid" 2>/dev/null
  [ "$second" -gt 0 ] && kill -9 "$second" 2>/dev/null
  [ "$bus_pid" -gt 0 ] && kill "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/e2e_lib.sh"
audio="$work/audio.raw"

# Settings go to the test's own directory, never to the user's.
export XDG_CONFIG_HOME="$work/config"
# No bus unless a test starts its own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

copy_player() {  # the player reads its content from its own directory
  mkdir -p "$work/player"
  cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/player/" || fail "content missing in $bin"
  cp "$bin/rf.tmp" "$bin/winpos1.mwp" "$work/player/" 2>/dev/null
  cp -r "$bin/music" "$work/player/music" || fail "music missing in $bin"
  cp -r "$bin/art" "$work/player/art" || fail "cover art missing in $bin"
}

case "$mode" in
options)
  copy_player
  p="$work/player/player-it"
  "$p" --help > "$work/help.txt" || fail "--help did not exit with 0"
  grep -q -- "--fps" "$work/help.txt" || fail "--help does not mention --fps"
  "$p" --version | grep -q "^Tessaravine [0-9]" || fail "--version"
  for bad in -1 fast 1.5 ""; do
    "$p" --fps "$bad" > /dev/null 2> "$work/err.txt"
    code=$?
    [ $code -eq 2 ] || fail "--fps '$bad' exited with $code, not 2"
    grep -q "usage:" "$work/err.txt" || fail "--fps '$bad' printed no usage line"
  done
  "$p" --fps 0 --nonsense 2>/dev/null; [ $? -eq 2 ] || fail "an unknown option is not refused"
  echo "PASS options"
  ;;

signals)
  copy_player
  for sig in TERM INT; do
    start_player "$work/player/player-it"
    kill -s "$sig" $pid
    expect_exit "SIG$sig"
  done
  echo "PASS signals"
  ;;

nobus)
  copy_player
  start_player "$work/player/player-it"
  xdotool key --window "$wid" Escape
  expect_exit "Esc without a session bus"
  lines=$(grep -c "session bus" "$work/out.txt")
  [ "$lines" -eq 1 ] || fail "expected one line about the session bus, got $lines"
  echo "PASS nobus"
  ;;

mpris)
  need dbus-daemon dbus-monitor dbus-send playerctl
  copy_player
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 > "$work/bus.txt" || fail "no dbus-daemon"
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus.txt")
  bus_pid=$(sed -n 2p "$work/bus.txt")
  start_player "$work/player/player-it"
  # Every signal the player sends, to check the announcements at the end.
  dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" > "$work/signals.txt" 2>&1 &
  monitor_pid=$!
  # (Every announcement checked at the end also comes late in the test, long after
  # the monitor has started.)
  pc() { playerctl -p tessaravine "$@" 2>&1; }
  number() { pc metadata xesam:trackNumber; }
  track_is() { [ "$(number)" = "$1" ]; }
  status_is() { [ "$(pc status)" = "$1" ]; }
  volume_in() { v=$(pc volume); number_above "$v" "$1" && number_above "$2" "$v"; }

  wait_for 30 "the player on the bus, playing" status_is Playing
  title=$(pc metadata title)
  [ -f "$work/player/music/$title.it" ] || fail "the title \"$title\" is not a shipped track"
  [ "$(number)" = 1 ] || fail "track number $(number), not 1"
  [ "$(pc status)" = Playing ] || fail "status $(pc status), not Playing"
  echo "ok: metadata title \"$title\", playing"

  pc next
  wait_for 15 "next: track number 2" track_is 2
  [ "$(pc metadata title)" != "$title" ] || fail "next: the title did not change"
  pc previous
  wait_for 15 "previous: track number 1" track_is 1
  pc play-pause
  wait_for 15 "play-pause: Paused" status_is Paused
  pc play-pause
  wait_for 15 "play-pause again: Playing" status_is Playing
  pc stop
  wait_for 15 "stop: Stopped" status_is Stopped
  [ "$(number)" = 1 ] || fail "stop moved on to track $(number)"
  pc play
  wait_for 15 "play after stop: Playing" status_is Playing
  echo "ok: next, previous, play-pause, stop, play"

  # Keys in the window are seen on the bus too.
  xdotool key --window "$wid" Right
  wait_for 15 "the Right key seen in the metadata (track 2)" track_is 2
  xdotool key --window "$wid" space
  wait_for 15 "Space seen in the status (Paused)" status_is Paused
  xdotool key --window "$wid" space
  wait_for 15 "Space again (Playing)" status_is Playing
  xdotool key --window "$wid" XF86AudioNext
  wait_for 15 "the media key Next (track 3)" track_is 3
  xdotool key --window "$wid" XF86AudioPlay
  wait_for 15 "the media key Play (Paused)" status_is Paused
  pc play
  wait_for 15 "play (Playing)" status_is Playing
  echo "ok: keys in the window reach the bus"

  # Volume: keys and wheel step by 2 dB, remembered in the settings file (within a second).
  xdotool key --window "$wid" minus minus
  wait_for 15 "two presses of - giving -4 dB (0.631)" volume_in 0.62 0.64
  remembered() { grep -q "volume=0.63" "$XDG_CONFIG_HOME/tessaravine/settings"; }
  wait_for 15 "the volume remembered in the settings file" remembered
  xdotool mousemove --window "$wid" 20 20 click 4
  wait_for 15 "the wheel giving -2 dB (0.794)" volume_in 0.78 0.80
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:double:7 \
    > /dev/null || fail "setting the volume to 7 failed"
  [ "$(pc volume)" = 1.000000 ] || fail "volume 7 is not clamped to 1: $(pc volume)"
  echo "ok: volume keys, wheel, clamping, settings file"

  # Album, cover art, loop status, shuffle, and Rate 0 pausing.
  [ "$(pc metadata xesam:album)" = Tessaravine ] || fail "album: $(pc metadata xesam:album)"
  art=$(pc metadata mpris:artUrl)
  [ -f "${art#file://}" ] || fail "the cover art $art is not a file"
  echo "$art" | grep -q "/art/track-[0-9]*\.png$" || fail "the cover art $art is not the track's picture"
  [ "$(pc loop)" = Playlist ] || fail "loop status $(pc loop), not Playlist"
  pc loop Track
  loop_is() { [ "$(pc loop)" = "$1" ]; }
  wait_for 15 "loop Track" loop_is Track
  err=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:LoopStatus variant:string:Forever 2>&1)
  echo "$err" | grep -q "InvalidArgs" || fail "LoopStatus Forever: $err"
  pc loop Playlist
  [ "$(pc shuffle)" = Off ] || fail "shuffle $(pc shuffle), not Off"
  pc shuffle On
  shuffle_is() { [ "$(pc shuffle)" = "$1" ]; }
  wait_for 15 "shuffle On" shuffle_is On
  pc shuffle Off
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Rate variant:double:0 > /dev/null
  wait_for 15 "Rate 0 pausing" status_is Paused
  pc play
  wait_for 15 "play after Rate 0" status_is Playing
  echo "ok: album, cover art $art, loop status, shuffle, Rate 0"

  # Position.
  pc position 30
  at_30() { pos=$(pc position); number_above "$pos" 29.89 && number_above 33 "$pos"; }
  wait_for 15 "position 30" at_30
  echo "ok: position 30 -> $pos"

  # A wrong argument type gets the standard error and changes nothing.
  before=$(number)
  err=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
        org.mpris.MediaPlayer2.Player.Seek string:far 2>&1)
  echo "$err" | grep -q "InvalidArgs" || fail "Seek with a string: $err"
  err=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Volume variant:string:loud 2>&1)
  echo "$err" | grep -q "InvalidArgs" || fail "Volume set to a string: $err"
  [ "$(number)" = "$before" ] && [ "$(pc volume)" = 1.000000 ] || fail "a bad call changed the player"
  # A stale track id is ignored; a seek past the end goes to the next track.
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Player.SetPosition objpath:/org/tessaravine/track/9 int64:1000000 > /dev/null
  pos=$(pc position)
  number_above "$pos" 29.89 || fail "a stale track id moved the position to \"$pos\""
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Player.Seek int64:100000000000 > /dev/null
  wait_for 15 "a seek past the end going on to track $((before + 1))" track_is $((before + 1))
  echo "ok: bad calls refused, stale track id ignored, seek past the end goes on"

  # Volume 0.5 halves the output: the same stretch of music at 1 and at 0.5. Stop
  # rewinds and leaves silence, so both stretches start at the same sample of the track
  # (2 s in, once the reverb's tail from before has died away).
  measure() {  # volume: prints the RMS in dB of 3 s of the track from 2 s after Play
    pc volume "$1"; pc stop
    wait_for 15 "stop (Stopped)" status_is Stopped
    wait_for 30 "silence after stop" silent_now >&2
    local from=$(stat -c %s "$audio")
    pc play
    # The audio thread may run behind on a busy machine: wait for the stretch to be written.
    wait_for 120 "5 s of audio after play" rms_from "$from" >&2
    "$bin/e2e-audio-rms" "$audio" "$from" 2 3
  }
  # The last tenth of a second of the capture is all zero.
  silent_now() { [ "$(tail -c 35280 "$audio" | tr -d '\000' | wc -c)" -eq 0 ]; }
  rms_from() { "$bin/e2e-audio-rms" "$audio" "$1" 2 3 > /dev/null 2>&1; }
  full=$(measure 1.0); half=$(measure 0.5)
  echo "RMS at volume 1: $full dB, at 0.5: $half dB"
  is_number "$full" && is_number "$half" &&
    awk -v a="$full" -v b="$half" 'BEGIN { d = a - b; exit !(d > 5.02 && d < 7.02) }' ||
    fail "volume 0.5 does not halve the output (difference $full - $half dB)"
  echo "ok: volume 0.5 halves the RMS"

  # A second start finds the name taken: it asks the first to come to the front and ends with 0.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/player/player-it" > "$work/second.txt" 2>&1 &
  second=$!
  second_ended() { ! kill -0 $second 2>/dev/null; }
  wait_for 15 "the second start ending" second_ended
  wait $second; code=$?; second=0
  [ "$(grep -c "asked to come to the front" "$work/second.txt")" -eq 1 ] || fail "the second start did not say it raised the first"
  [ $code -eq 0 ] || fail "the second start ended with $code"
  [ "$(pc metadata xesam:trackNumber)" -gt 0 ] || fail "the first player lost its name"
  echo "ok: a second start raises the first and ends"

  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit > /dev/null || fail "Quit failed"
  expect_exit "MPRIS Quit"
  kill $monitor_pid 2>/dev/null
  # Key presses, clicks of the wheel and bus calls all announce what they changed.
  grep -q "member=PropertiesChanged" "$work/signals.txt" || fail "no PropertiesChanged signal"
  for what in PlaybackStatus Metadata Volume LoopStatus Shuffle; do
    grep -q "string \"$what\"" "$work/signals.txt" || fail "no PropertiesChanged for $what"
  done
  grep -q "member=Seeked" "$work/signals.txt" || fail "no Seeked signal"
  echo "ok: PropertiesChanged for status, metadata, volume, loop status and shuffle; Seeked"
  echo "PASS mpris"
  ;;

install)
  [ -n "$build" ] || fail "install needs the build directory"
  need desktop-file-validate appstreamcli
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "cmake --install"; }
  for f in bin/tessaravine lib/tessaravine/player-it lib/tessaravine/data.msc lib/tessaravine/micra.wbmp \
           share/applications/tessaravine.desktop share/metainfo/org.tessaravine.Tessaravine.metainfo.xml; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  ls "$prefix/lib/tessaravine/music/"*.it > /dev/null 2>&1 || fail "no music installed"
  [ "$(ls "$prefix/lib/tessaravine/music/"*.mo3 | wc -l)" -eq 12 ] || fail "the .mo3 modules of player-mo3 are not installed"
  for size in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tessaravine.png"
    [ -f "$icon" ] || fail "no ${size} px icon"
    got=$(identify -format "%wx%h" "$icon" 2>/dev/null)
    [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
  done
  desktop-file-validate "$prefix/share/applications/tessaravine.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$prefix/share/metainfo/org.tessaravine.Tessaravine.metainfo.xml" || fail "appstreamcli validate"
  echo "ok: installed files, icons and validators"
  # The launcher from another directory finds its data next to the programs.
  cd /
  start_player "$prefix/bin/tessaravine"
  xdotool key --window "$wid" Escape
  expect_exit "Esc in the installed player"
  "$prefix/bin/tessaravine" --version | grep -q "^Tessaravine" || fail "the launcher does not pass options on"
  echo "PASS install"
  ;;
*) fail "unknown mode $mode" ;;
esac
