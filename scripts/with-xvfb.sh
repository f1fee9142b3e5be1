#!/usr/bin/env bash
# Runs a command under a private Xvfb (1280x1024, 24 bits) with its own cookie.
# A display is taken only once its server says it accepts connections
# (-displayfd); a number that another server holds makes the next one be tried.
# So runs started back to back, or by two suites at once, never meet on one
# display (xvfb-run -a can take a number whose server is still ending).
#   scripts/with-xvfb.sh COMMAND [ARGS...]     exits with the command's code
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb xauth mcookie; do
  command -v $tool > /dev/null || { echo "with-xvfb: $tool is not installed (bash scripts/install-deps.sh)" >&2; exit 1; }
done
dir=$(mktemp -d)
xvfb=0
cleanup() {
  if [ "$xvfb" -gt 0 ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
export XAUTHORITY="$dir/Xauthority"
touch "$XAUTHORITY"

# start_server N: Xvfb on display N; succeeds once it accepts connections.
start_server() {
  xauth -q -f "$XAUTHORITY" add ":$1" . "$(mcookie)" || return 1
  : > "$dir/display"
  Xvfb ":$1" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" 3> "$dir/display" \
    2> "$dir/xvfb.log" &
  xvfb=$!
  local end=$((SECONDS + 60))
  until grep -q "^$1\$" "$dir/display" 2>/dev/null; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $SECONDS -ge $end ]; then
      kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
      xvfb=0
      return 1
    fi
    sleep 0.05
  done
}

n=$((100 + RANDOM % 800))
for _ in $(seq 1 20); do
  start_server $n && break
  n=$((n + 1))
done
if [ "$xvfb" -eq 0 ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$n"
"$@"
