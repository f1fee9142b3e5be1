#!/usr/bin/env bash
# The Windows build under Wine: builds the zip (scripts/build-windows.sh), then, in a
# fresh Wine prefix under Xvfb, runs the engine's unit tests, compares every texture
# slot of the shipped pack built by msc.exe with the Linux build's (fast and scalar
# kernels), and drives player-it.exe unpacked from the zip into a directory whose
# name has spaces and non-ASCII letters. Prints its time; exits non-zero on failure.
set -uo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
fail() { echo "test-windows: FAIL: $*"; exit 1; }
# Wine maps Windows file names to this system's through the locale's character
# set: without a UTF-8 locale (a bare CI environment has none) names outside
# ASCII cannot be made.
export LC_ALL=C.UTF-8

if [ "${1:-}" != --under-x ]; then
  bash scripts/build-windows.sh || fail "the Windows build failed"
  bash scripts/install-deps.sh unzip || fail "cannot install unzip"
  bash scripts/with-xvfb.sh bash "$0" --under-x
  code=$?
  echo "test-windows: $((SECONDS - start)) s in all"
  exit $code
fi

work=$(mktemp -d)
pid=0
cleanup() {
  [ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# SDL's Windows build has no offscreen driver; audio goes nowhere.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# The server is started apart from our pipes: services it spawns would hold them open.
t=$SECONDS
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
echo "test-windows: Wine prefix in $((SECONDS - t)) s"

t=$SECONDS
# A failed case runs again once only when its output shows Wine's own client-server
# link failing under load, which the Wine client reports as "wine client error:<thread>: "
# followed by the failed call ("recvmsg: Connection reset by peer", "write: Bad file
# descriptor", ...). Any other failure fails the step. The retries are counted in the output.
wine_link_dropped='wine client error:[0-9a-f]+: '
unit_tests() {  # [ctest options...]
  ctest --test-dir build-windows --output-on-failure -j "${JOBS:-2}" --timeout 600 --no-tests=error "$@" |
    tr -d '\r' | grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|^ +Start +[0-9]+:'
  return "${PIPESTATUS[0]}"
}
test_output() {  # NAME: that test's output in ctest's log of the last run
  awk -v t="$1" '$0 == t { on = 1; next } on && /^<end of output>/ { exit } on' \
    <(sed 's/^[0-9]*\/[0-9]* Test: //' build-windows/Testing/Temporary/LastTest.log)
}
if ! unit_tests; then
  failed_log=build-windows/Testing/Temporary/LastTestsFailed.log
  [ -s $failed_log ] || fail "unit tests under Wine: ctest failed before running a test"
  retry=()
  while IFS=: read -r _ name; do
    test_output "$name" | grep -qE "$wine_link_dropped" || fail "unit tests under Wine: $name"
    retry+=("$name")
  done <$failed_log
  echo "test-windows: ${#retry[@]} tests retried once after Wine's client lost its server (\"wine client error\"): ${retry[*]}"
  pattern=$(printf '%s\n' "${retry[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd'|')
  unit_tests -R "^($pattern)\$" || fail "unit tests under Wine, on the retry: $(cut -d: -f2 $failed_log | tr '\n' ' ')"
else
  echo "test-windows: no test retried"
fi
echo "test-windows: unit tests under Wine in $((SECONDS - t)) s"

# Every texture slot of the shipped pack, by msc on Linux and by msc.exe under Wine.
t=$SECONDS
failed=0
for kernels in fast scalar; do
  flag=(); [ $kernels = scalar ] && flag=(--scalar)
  # Each build's report is shown: msc ends non-zero when a slot fails, and says which.
  build/bin/msc texture build/bin/data.msc --all "${flag[@]}" -o "$work/linux-$kernels" >"$work/linux.txt" 2>&1
  code=$?
  sed 's/^/  linux: /' "$work/linux.txt"
  [ $code -eq 0 ] || fail "msc texture --all on Linux ended with $code"
  wine build-windows/bin/msc.exe texture build-windows/bin/data.msc --all "${flag[@]}" -o "$work/windows-$kernels" \
    >"$work/windows.txt" 2>&1 </dev/null
  code=$?
  tr -d '\r' <"$work/windows.txt" | sed 's/^/  windows: /'
  [ $code -eq 0 ] || fail "msc.exe texture --all under Wine ended with $code"
  count() { tr -d '\r' <"$1" | sed -n 's/.*: \([0-9]*\) texture slots built.*/\1/p'; }
  [ -n "$(count "$work/linux.txt")" ] && [ "$(count "$work/linux.txt")" = "$(count "$work/windows.txt")" ] ||
    fail "$kernels kernels: Linux built \"$(count "$work/linux.txt")\" slots, Windows \"$(count "$work/windows.txt")\""
  (cd "$work/linux-$kernels" && sha256sum -- *.png) >"$work/linux-$kernels.sums"
  (cd "$work/windows-$kernels" && sha256sum -- *.png) >"$work/windows-$kernels.sums"
  slots=$(wc -l <"$work/linux-$kernels.sums")
  [ "$slots" -gt 0 ] || fail "no slots built"
  if ! diff <(sort -k2 "$work/linux-$kernels.sums") <(sort -k2 "$work/windows-$kernels.sums") >"$work/diff"; then
    echo "test-windows: FAIL: $kernels kernels: slots differ between Linux and Windows:" \
         "$(grep '^<' "$work/diff" | awk '{print $3}' | tr '\n' ' ')"
    failed=1
  else
    echo "test-windows: $kernels kernels: $slots of $slots slots equal to the Linux build"
  fi
done
cmp build/bin/data.msc build-windows/bin/data.msc || fail "the zip's data.msc is not the Linux build's"
echo "test-windows: texture hashes in $((SECONDS - t)) s"

# The player from the zip, in a directory whose name has spaces and non-ASCII letters.
t=$SECONDS
zip=$(ls build-windows/tessaravine-*-windows-x86_64.zip | head -1)
dir="$work/Program Files/Tessaravine tëst ünï"
mkdir -p "$dir" && unzip -q "$zip" -d "$dir" || fail "cannot unpack $zip"
dir=$(echo "$dir"/tessaravine-*)
for f in player-it.exe player-mo3.exe msc.exe data.msc micra.wbmp rf.tmp winpos1.mwp README.txt \
         THIRD-PARTY-LICENSES.txt "music/GLASS HORIZON.it" "music/GLASS HORIZON.mo3"; do
  [ -f "$dir/$f" ] || fail "the zip has no $f"
done
wine "$dir/msc.exe" record "$dir/data.msc" --scene 0 --seconds 1 -o "$work/x.mp4" </dev/null >"$work/record.txt" 2>&1
grep -q "no video export" "$work/record.txt" || fail "msc record: $(cat "$work/record.txt")"
# A name outside the ANSI code page reaches msc.exe through the wide-character command line.
wide="$work/東京 パック"
mkdir -p "$wide" && cp "$dir/data.msc" "$dir/micra.wbmp" "$wide/"
wine "$dir/msc.exe" info "$wide/data.msc" </dev/null >"$work/info.txt" 2>&1 || fail "msc info: $(cat "$work/info.txt")"
grep -q "scenes: " "$work/info.txt" || fail "msc info: $(cat "$work/info.txt")"
# The GUI player says what is wrong with its command line where its output goes, and exits 2;
# --help goes to its standard output.
code=0; timeout 120 wine "$dir/player-it.exe" --fps x </dev/null >"$work/usage-out.txt" 2>"$work/usage.txt" || code=$?
[ "$code" -eq 2 ] || fail "player-it.exe --fps x exits with $code"
grep -q -- '--fps takes a whole number' "$work/usage.txt" || fail "player-it.exe --fps x said: $(cat "$work/usage.txt")"
timeout 120 wine "$dir/player-it.exe" --help </dev/null >"$work/help.txt" 2>/dev/null || fail "player-it.exe --help failed"
grep -q '^usage: player-it.exe ' "$work/help.txt" || fail "player-it.exe --help said: $(cat "$work/help.txt")"

# Wine's file channel shows which module the player opens. The waits are the end-to-end
# tests' (tests/e2e/e2e_lib.sh: conditions with deadlines of at least 20 s).
E2E_OUTPUT=$work/player.log
source tests/e2e/e2e_lib.sh
fail() { echo "test-windows: FAIL: $*"; show_output; exit 1; }
WINEDEBUG=trace+file wine "$dir/player-it.exe" </dev/null >/dev/null 2>"$work/player.log" &
pid=$!
opened() { grep -a -c "music.*$1" "$work/player.log"; }
wait_for 120 "the player window" player_window_ready
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH HEIGHT X Y
picture_varies() {
  screenshot "$work/shot.png" || return 1
  spread=$(convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace gray \
           -format "%[fx:standard_deviation*1000]" info:)
  number_above "$spread" 20
}
wait_for 30 "a picture that is not flat in the window" picture_varies
echo "test-windows: window ${WIDTH}x${HEIGHT}, picture spread ${spread%.*}/1000"
first_opened() { [ "$(opened 'GLASS HORIZON.it')" -gt 0 ]; }
second_opened() { [ "$(opened 'VELVET ORBIT.it')" -gt 0 ]; }
wait_for 10 "the first track opened" first_opened
[ "$(opened 'VELVET ORBIT.it')" -eq 0 ] || fail "the second track was opened before Right"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key Right
wait_for 10 "Right opening the second track" second_opened
xdotool key Escape
expect_exit "Esc" 10
echo "test-windows: player smoke test in $((SECONDS - t)) s"
[ $failed -eq 0 ] || fail "texture slots differ (above)"
echo "test-windows: PASS"
