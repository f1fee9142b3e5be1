#!/usr/bin/env bash
# Runs a command under a private Xvfb (1280x1024, 24 bits). The server chooses a
# free display itself (-displayfd) and says which once it accepts connections,
# so runs started back to back, or by two suites at once, never meet on one
# display (xvfb-run -a guesses a number and can race a server still ending).
#   scripts/with-xvfb.sh COMMAND [ARGS...]     exits with the command's code
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }
dir=$(mktemp -d)
xvfb=0
cleanup() {
  if [ "$xvfb" -gt 0 ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# A cookie for any display number (the FamilyWild form of the entry), since the
# number is known only once the server runs.
export XAUTHORITY="$dir/Xauthority"
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$(mcookie)" &&
  xauth -f "$XAUTHORITY" nlist | sed 's/^..../ffff/' | xauth -q -f "$XAUTHORITY" nmerge - ||
  { echo "with-xvfb: cannot write the X authority file" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" 3> "$dir/display" 2> "$dir/xvfb.log" &
xvfb=$!
end=$((SECONDS + 60))
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $SECONDS -ge $end ]; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
export DISPLAY=":$(cat "$dir/display")"
"$@"
