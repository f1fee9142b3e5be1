# Shared by the end-to-end scripts that drive the real player under an X server
# (xvfb-run gives DISPLAY): start it, wait for its window, focus it, wait on what
# it does. Every wait is on a condition with a deadline, never a fixed time, so a
# busy machine makes a run slower but not red.
#   source "$(dirname "$0")/e2e_lib.sh"     (after setting work=$(mktemp -d))
# Sets pid (the player, 0 when none), wid (its window) and WIDTH, HEIGHT, X, Y.

pid=${pid:-0}
wid=""
# The file the player's output goes to, shown when the test fails.
E2E_OUTPUT=${E2E_OUTPUT:-$work/out.txt}

# show_output: the player's output (its last 80 lines), indented.
show_output() {
  [ -s "$E2E_OUTPUT" ] || return 0
  local lines
  lines=$(wc -l < "$E2E_OUTPUT")
  [ "$lines" -gt 80 ] && echo "  (the last 80 of $lines lines of $E2E_OUTPUT)"
  tail -n 80 "$E2E_OUTPUT" | sed 's/^/  player: /'
}

# fail MESSAGE: the test fails; the player's output follows the message.
fail() {
  echo "FAIL: $*"
  show_output
  exit 1
}

# need TOOL...: fails naming each tool this test needs that is not installed.
need() {
  local t missing=()
  for t in "$@"; do command -v "$t" > /dev/null || missing+=("$t"); done
  [ ${#missing[@]} -eq 0 ] || fail "not installed: ${missing[*]} (bash scripts/install-deps.sh installs them)"
}
need xdotool import convert compare identify

# With E2E_BUDGET_SECONDS (ctest sets it below the test's TIMEOUT) a watchdog ends a
# test that runs out of time before ctest kills it: it says what the test was
# waiting for and shows the player's output, then ends what the test is running.
e2e_main=$$
e2e_watchdog() {
  local budget=$1 began=$SECONDS c
  while kill -0 "$e2e_main" 2>/dev/null; do
    if [ $((SECONDS - began)) -ge "$budget" ]; then
      echo "FAIL: the test ran out of its $budget s; it was at: $(cat "$work/e2e-step" 2>/dev/null || echo "(no wait)")"
      show_output
      for c in $(pgrep -P "$e2e_main"); do [ "$c" != "$BASHPID" ] && kill -TERM "$c" 2>/dev/null; done
      kill -TERM "$e2e_main" 2>/dev/null
      return
    fi
    sleep 1
  done
}
trap 'exit 143' TERM  # the test's EXIT trap cleans up
[ -n "${E2E_BUDGET_SECONDS:-}" ] && { e2e_watchdog "$E2E_BUDGET_SECONDS" & }
# e2e_step WHAT: notes what the test does now, for the watchdog's message.
e2e_step() { echo "$*" > "$work/e2e-step"; }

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
  e2e_step "waiting up to $seconds s for $what"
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

# number_above A B: A and B are numbers and A > B. An empty or failed measurement is
# never a number, so it never passes (awk alone would compare it as a string).
is_number() { [[ $1 =~ ^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$ ]]; }
number_above() { is_number "${1:-}" && is_number "${2:-}" && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# window_picture: a fingerprint of what the window shows now; fails, printing
# nothing, when the capture fails (an empty capture fingerprints like any other).
window_picture() {
  local file=$work/e2e-capture.rgb sum
  rm -f "$file"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -depth 8 "rgb:$file" 2>/dev/null || return 1
  [ "$(stat -c %s "$file" 2>/dev/null)" = $((WIDTH * HEIGHT * 3)) ] || return 1
  sum=$(md5sum < "$file")
  echo "${sum%% *}"
}
# screenshot FILE: the whole screen into FILE; fails (and leaves no FILE) when the capture fails.
screenshot() {
  rm -f "$1"
  import -window root "$1" 2>/dev/null && [ -s "$1" ] || { rm -f "$1"; return 1; }
}
# frames_pass: waits until the picture has changed twice, so the player has drawn a
# frame that began after everything sent so far (hover marks follow the mouse once
# a frame is drawn). Only for a moving picture: a still one fails the test.
frames_pass() {
  frame_seen=$(window_picture) || fail "cannot capture the window"
  frame_changes=0
  wait_for 20 "two frames drawn" two_new_frames
}
two_new_frames() {
  local now
  now=$(window_picture) || return 1
  [ "$now" != "$frame_seen" ] && frame_changes=$((frame_changes + 1)) && frame_seen=$now
  [ $frame_changes -ge 2 ]
}
# picture_still SECONDS: the window shows the same picture over that time (a
# measurement over a stretch, not a wait): fails when it changes or a capture fails.
picture_still() {
  local first now end=$((SECONDS + $1))
  first=$(window_picture) || return 1
  while [ $SECONDS -lt $end ]; do
    now=$(window_picture) || return 1
    [ "$now" = "$first" ] || return 1
    sleep 0.2
  done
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
