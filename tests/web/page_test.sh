#!/usr/bin/env bash
# The page in a real browser: serves SITE_DIR from 127.0.0.1 (a Python server of
# its own), starts Debian's chromium headless (SwiftShader's WebGL2) with a
# DevTools port and drives it with tests/web/page_test.mjs. Both are stopped and
# the temporary directory removed at the end, whatever happens.
#   tests/web/page_test.sh SITE_DIR
set -uo pipefail
site=$(realpath "${1:?usage: page_test.sh SITE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "page_test: FAIL: $*"; exit 1; }
[ -f "$site/index.html" ] || fail "no index.html in $site"
bash "$here/../../scripts/install-deps.sh" chromium || fail "cannot install chromium"

work=$(mktemp -d)
server=0 browser=0
cleanup() {
  [ "$browser" -gt 0 ] && kill "$browser" 2>/dev/null && wait "$browser" 2>/dev/null
  [ "$server" -gt 0 ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds (at least 20) for the command after it to succeed.
wait_until() {
  local deadline=$((SECONDS + ($1 > 20 ? $1 : 20)))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# The server picks a free port and says which.
python3 -u -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.log_message = lambda *args: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
' "$site" >"$work/server.port" 2>"$work/server.log" &
server=$!
port_known() { [ -s "$work/server.port" ]; }
wait_until 20 port_known || fail "the web server did not start: $(cat "$work/server.log")"
port=$(head -1 "$work/server.port")

chromium --headless --no-sandbox --enable-unsafe-swiftshader --autoplay-policy=no-user-gesture-required \
  --user-data-dir="$work/profile" --remote-debugging-address=127.0.0.1 --remote-debugging-port=0 \
  --no-first-run --no-default-browser-check --window-size=1024,768 about:blank \
  >"$work/chromium.log" 2>&1 &
browser=$!
devtools_known() { grep -q "DevTools listening on ws://" "$work/chromium.log"; }
wait_until 60 devtools_known || fail "chromium did not open its DevTools port: $(tail -5 "$work/chromium.log")"
devtools=$(grep -o "ws://[^ ]*" "$work/chromium.log" | head -1)

node --experimental-websocket --no-warnings "$here/page_test.mjs" "$devtools" "http://127.0.0.1:$port/index.html"
