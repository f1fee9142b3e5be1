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

fail() { echo "FAIL: $*"; [ -f "$work/out.txt" ] && sed 's/^/  player: /' "$work/out.txt"; exit 1; }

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

start_player() {  # program [args]: starts it with disk audio and waits for its window at playing size
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$@" > "$work/out.txt" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 1 240); do
    wid=$(xdotool search --name '^Tessaravine$' 2>/dev/null | head -1)
    if [ -n "$wid" ]; then
      h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
      [ "${h:-0}" -gt 100 ] && break
    fi
    kill -0 $pid 2>/dev/null || fail "player exited early"
    sleep 0.5
  done
  [ -n "$wid" ] || fail "no player window"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 0.5
}

expect_exit() {  # what: the player must be gone within 2 s with code 0
  for _ in $(seq 1 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "still running 2 s after $1"
  wait $pid
  local code=$?
  pid=0
  [ $code -eq 0 ] || fail "exit code $code after $1"
  echo "ok: $1 ends the player with code 0"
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
  command -v dbus-daemon > /dev/null && command -v playerctl > /dev/null || fail "dbus-daemon and playerctl are needed"
  copy_player
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 > "$work/bus.txt" || fail "no dbus-daemon"
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus.txt")
  bus_pid=$(sed -n 2p "$work/bus.txt")
  start_player "$work/player/player-it"
  # Every signal the player sends, to check the announcements at the end.
  dbus-monitor --session "type='signal',path='/org/mpris/MediaPlayer2'" > "$work/signals.txt" 2>&1 &
  monitor_pid=$!
  sleep 0.3
  pc() { playerctl -p tessaravine "$@" 2>&1; }
  settle() { sleep 0.3; kill -0 $pid 2>/dev/null || fail "player died"; }
  number() { pc metadata xesam:trackNumber; }

  title=$(pc metadata title)
  [ -f "$work/player/music/$title.it" ] || fail "the title \"$title\" is not a shipped track"
  [ "$(number)" = 1 ] || fail "track number $(number), not 1"
  [ "$(pc status)" = Playing ] || fail "status $(pc status), not Playing"
  echo "ok: metadata title \"$title\", playing"

  pc next; settle
  [ "$(number)" = 2 ] || fail "next: track number $(number)"
  [ "$(pc metadata title)" != "$title" ] || fail "next: the title did not change"
  pc previous; settle
  [ "$(number)" = 1 ] || fail "previous: track number $(number)"
  pc play-pause; settle
  [ "$(pc status)" = Paused ] || fail "play-pause: $(pc status)"
  pc play-pause; settle
  [ "$(pc status)" = Playing ] || fail "play-pause again: $(pc status)"
  pc stop; settle
  [ "$(pc status)" = Stopped ] || fail "stop: $(pc status)"
  [ "$(number)" = 1 ] || fail "stop moved on to track $(number)"
  pc play; settle
  [ "$(pc status)" = Playing ] || fail "play after stop: $(pc status)"
  echo "ok: next, previous, play-pause, stop, play"

  # Keys in the window are seen on the bus too.
  xdotool key --window "$wid" Right; settle
  [ "$(number)" = 2 ] || fail "the Right key is not seen in the metadata: $(number)"
  xdotool key --window "$wid" space; settle
  [ "$(pc status)" = Paused ] || fail "Space is not seen in the status: $(pc status)"
  xdotool key --window "$wid" space; settle
  xdotool key --window "$wid" XF86AudioNext; settle
  [ "$(number)" = 3 ] || fail "the media key Next: track $(number)"
  xdotool key --window "$wid" XF86AudioPlay; settle
  [ "$(pc status)" = Paused ] || fail "the media key Play: $(pc status)"
  pc play; settle
  echo "ok: keys in the window reach the bus"

  # Volume: keys and wheel step by 2 dB, remembered in the settings file (within a second).
  xdotool key --window "$wid" minus minus; settle
  v=$(pc volume)
  awk -v v="$v" 'BEGIN { exit !(v > 0.62 && v < 0.64) }' || fail "two presses of - gave volume $v, not -4 dB"
  for _ in $(seq 1 50); do grep -q "volume=0.63" "$XDG_CONFIG_HOME/tessaravine/settings" 2>/dev/null && break; sleep 0.1; done
  grep -q "volume=0.63" "$XDG_CONFIG_HOME/tessaravine/settings" || fail "the volume is not remembered"
  xdotool mousemove --window "$wid" 20 20 click 4; settle
  v=$(pc volume)
  awk -v v="$v" 'BEGIN { exit !(v > 0.78 && v < 0.80) }' || fail "the wheel gave volume $v, not -2 dB"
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
  pc loop Track; settle
  [ "$(pc loop)" = Track ] || fail "loop Track: $(pc loop)"
  err=$(dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:LoopStatus variant:string:Forever 2>&1)
  echo "$err" | grep -q "InvalidArgs" || fail "LoopStatus Forever: $err"
  pc loop Playlist
  [ "$(pc shuffle)" = Off ] || fail "shuffle $(pc shuffle), not Off"
  pc shuffle On; settle
  [ "$(pc shuffle)" = On ] || fail "shuffle On: $(pc shuffle)"
  pc shuffle Off
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Rate variant:double:0 > /dev/null
  settle
  [ "$(pc status)" = Paused ] || fail "Rate 0 did not pause: $(pc status)"
  pc play; settle
  echo "ok: album, cover art $art, loop status, shuffle, Rate 0"

  # Position.
  pc position 30; settle
  pos=$(pc position)
  awk -v p="$pos" 'BEGIN { exit !(p >= 29.9 && p < 33) }' || fail "position 30 gave $pos"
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
  awk -v p="$pos" 'BEGIN { exit !(p >= 29.9) }' || fail "a stale track id moved the position to $pos"
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.tessaravine /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Player.Seek int64:100000000000 > /dev/null; settle
  [ "$(number)" = $((before + 1)) ] || fail "a seek past the end did not go on: track $(number)"
  echo "ok: bad calls refused, stale track id ignored, seek past the end goes on"

  # Volume 0.5 halves the output: the same stretch of music at 1 and at 0.5. Stop
  # rewinds and leaves silence, so both stretches start at the same sample of the track
  # (2 s in, once the reverb's tail from before has died away).
  measure() {  # volume: prints the RMS in dB of 3 s of the track from 2 s after Play
    pc volume "$1"; pc stop; sleep 0.5
    local from=$(stat -c %s "$work/audio.raw")
    pc play; sleep 5
    # The audio thread may run behind on a busy machine: wait for the stretch to be written.
    for _ in $(seq 1 40); do
      "$bin/e2e-audio-rms" "$work/audio.raw" "$from" 2 3 2>/dev/null && return
      sleep 0.5
    done
    "$bin/e2e-audio-rms" "$work/audio.raw" "$from" 2 3
  }
  full=$(measure 1.0); half=$(measure 0.5)
  echo "RMS at volume 1: $full dB, at 0.5: $half dB"
  awk -v a="$full" -v b="$half" 'BEGIN { d = a - b; exit !(d > 5.02 && d < 7.02) }' ||
    fail "volume 0.5 does not halve the output (difference $full - $half dB)"
  echo "ok: volume 0.5 halves the RMS"

  # A second start finds the name taken: it asks the first to come to the front and ends with 0.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/player/player-it" > "$work/second.txt" 2>&1 &
  second=$!
  for _ in $(seq 1 100); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
  kill -0 $second 2>/dev/null && fail "the second start is still running: $(cat "$work/second.txt")"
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
