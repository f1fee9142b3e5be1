# Shared by the end-to-end scripts that drive the real player under an X server
# (xvfb-run gives DISPLAY): start it, wait for its window, focus it, wait on what
# it does. Every wait is on a condition with a deadline, never a fixed time, so a
# busy machine makes a run slower but not red.
#   source "$(dirname "$0")/e2e_lib.sh"     (after setting work=$(mktemp -d))
# Sets pid (the player, 0 when none), wid (its window) and WIDTH, HEIGHT, X, Y.

pid=${pid:-0}
wid=""

# fail MESSAGE: the test fails; the player's output follows the message.
fail() {
  echo "FAIL: $*"
  [ -s "$work/out.txt" ] && sed 's/^/  player: /' "$work/out.txt"
  exit 1
}

# alive WHAT: fails when the player has ended.
alive() { kill -0 "$pid" 2>/dev/null || fail "player died $1"; }

# A deadline is how long a wait may take before the test gives up, never how long
# it waits: none is shorter than E2E_MIN_DEADLINE (20 s), so a machine busy with
# other work makes a run slower but not red.
deadline() { local s=$1 floor=${E2E_MIN_DEADLINE:-20}; echo $((s > floor ? s : floor)); }

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; fails naming WHAT when the deadline passes first or the player ends.
wait_for() {
  local seconds what=$2
  seconds=$(deadline "$1")
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$pid" -gt 0 ] && ! kill -0 "$pid" 2>/dev/null && fail "player died waiting for $what"
    [ $SECONDS -ge $end ] && fail "$what: not within $seconds s"
    sleep 0.1
  done
}

# player_window_ready: the player's window exists at its playing size (the start-up
# window is small while the textures are built).
player_window_ready() {
  wid=$(xdotool search --name '^Tessaravine$' 2>/dev/null | head -1)
  [ -n "$wid" ] || return 1
  local h
  h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  [ "${h:-0}" -gt 100 ]
}

# focus_window: gives the window the keyboard focus and reads its geometry.
focus_window() {
  wait_for 30 "the keyboard focus on the window" focused
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT, X, Y
}
focused() {
  xdotool windowfocus --sync "$wid" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]
}

# start_player PROGRAM [ARGS...]: starts it (output in $work/out.txt; audio to the
# file $audio when set, else to no device), waits for its window at playing size
# and focuses it. The texture build comes first: it may take minutes under load.
start_player() {
  if [ -n "${audio:-}" ]; then
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$@" > "$work/out.txt" 2>&1 &
  else
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" > "$work/out.txt" 2>&1 &
  fi
  pid=$!
  wait_for "${E2E_START_SECONDS:-300}" "the player window" player_window_ready
  focus_window
}

# audio_bytes FILE: how many bytes of the whole capture are not zero.
audio_bytes() { tr -d '\000' < "$1" 2>/dev/null | wc -c; }
# audio_heard FILE: the capture holds sound (more than a few stray bytes).
audio_heard() { [ "$(audio_bytes "$1")" -gt 1000 ]; }

# window_picture: a fingerprint of what the window shows now.
window_picture() {
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" rgb:- 2>/dev/null | md5sum
}
# frames_pass: waits until the picture has changed twice, so the player has drawn a
# frame that began after everything sent so far (hover marks follow the mouse once
# a frame is drawn). A still picture shows no frames: then it gives up after 3 s,
# which is all a still picture can be waited on.
frames_pass() {
  local before now changes=0 end=$((SECONDS + 3))
  before=$(window_picture)
  while [ $changes -lt 2 ] && [ $SECONDS -lt $end ]; do
    now=$(window_picture)
    [ "$now" != "$before" ] && changes=$((changes + 1)) && before=$now
  done
  alive "while drawing"
}

# expect_exit WHAT [SECONDS]: the player ends with code 0 before the deadline
# (SECONDS, 2 when not given, raised to the floor above); says how long it took.
expect_exit() {
  local what=$1 seconds t0=$(date +%s%N)
  seconds=$(deadline "${2:-2}")
  local end=$((t0 + seconds * 1000000000))
  while kill -0 "$pid" 2>/dev/null && [ "$(date +%s%N)" -lt $end ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "still running $seconds s after $what"
  local took=$((($(date +%s%N) - t0) / 1000000))
  wait "$pid"
  local code=$?
  pid=0
  [ $code -eq 0 ] || fail "exit code $code after $what"
  echo "ok: $what ends the player with code 0 (after $took ms)"
}
