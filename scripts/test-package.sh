#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a user gets it: the
# files it holds, lintian (no errors), the AppStream data, and the player started
# by its launcher from a throwaway root under Xvfb, ending with code 0 on Esc.
#   bash scripts/test-package.sh [BUILD_DIR]     (default: build)
set -uo pipefail
build=$(realpath "${1:-build}")
started=$(date +%s)
work=$(mktemp -d)
pid=0
cleanup() {
  [ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "test-package: $(($(date +%s) - started)) s"; exit 1; }

# Under Xvfb (the script calls itself through with-xvfb.sh): the installed launcher,
# with the end-to-end tests' waits (tests/e2e/e2e_lib.sh: no deadline under 20 s).
if [ "${2:-}" = --run-launcher ]; then
  root=$3
  source "$(dirname "$0")/../tests/e2e/e2e_lib.sh"
  export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
  cd /
  start_player "$root/usr/bin/tessaravine"
  xdotool key --window "$wid" Escape
  expect_exit "Esc in the installed player" 5
  exit 0
fi

command -v cpack > /dev/null && command -v lintian > /dev/null && command -v dpkg-shlibdeps > /dev/null ||
  fail "cpack, lintian and dpkg-shlibdeps (dpkg-dev) are needed"
(cd "$build" && cpack -G DEB -B "$work/package") > "$work/cpack.txt" 2>&1 || { cat "$work/cpack.txt"; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
deb=$(ls "$work/package"/tessaravine_*_"$arch".deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no tessaravine_VERSION_$arch.deb in $(ls "$work/package")"
echo "package: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KB"

dpkg -c "$deb" > "$work/contents.txt" || fail "dpkg -c"
for f in usr/bin/tessaravine usr/bin/msc usr/lib/tessaravine/player-it usr/lib/tessaravine/player-mo3 \
         usr/lib/tessaravine/msc usr/lib/tessaravine/data.msc usr/lib/tessaravine/micra.wbmp \
         "usr/lib/tessaravine/music/GLASS HORIZON.it" "usr/lib/tessaravine/music/GLASS HORIZON.mo3" \
         usr/lib/tessaravine/art/track-1.png usr/share/man/man6/tessaravine.6.gz usr/share/man/man1/msc.1.gz \
         usr/share/applications/tessaravine.desktop usr/share/metainfo/org.tessaravine.Tessaravine.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/tessaravine.svg usr/share/doc/tessaravine/copyright \
         usr/share/doc/tessaravine/changelog.gz; do
  grep -qF "./$f" "$work/contents.txt" || fail "the package does not hold /$f"
done
for size in 16 24 32 48 64 128 256; do
  grep -qF "./usr/share/icons/hicolor/${size}x${size}/apps/tessaravine.png" "$work/contents.txt" ||
    fail "no ${size} px icon in the package"
done
echo "ok: dpkg -c lists the programs, content, manual pages, desktop files, icons and copyright"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2" || fail "the dependencies do not name SDL2: $(dpkg-deb -f "$deb" Depends)"

lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1
code=$?
sed 's/^/  lintian: /' "$work/lintian.txt"
[ $code -eq 0 ] || fail "lintian found errors"
echo "ok: lintian, no errors"

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
file "$root/usr/lib/tessaravine/player-it" | grep -q "stripped" && ! file "$root/usr/lib/tessaravine/player-it" | grep -q "not stripped" ||
  fail "player-it is not stripped"
appstreamcli validate-tree --pedantic --no-net "$root" > "$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "appstreamcli validate-tree --pedantic"; }
desktop-file-validate "$root/usr/share/applications/tessaravine.desktop" || fail "desktop-file-validate"
"$root/usr/bin/tessaravine" --version | grep -q "^Tessaravine" || fail "the launcher does not pass --version on"
echo "ok: installed into a throwaway root; AppStream and desktop entry valid"

bash "$(dirname "$0")/with-xvfb.sh" bash "$0" "$build" --run-launcher "$root" || fail "the installed player under Xvfb"
echo "ok: the launcher starts the installed player, Esc ends it with code 0"
echo "PASS package ($(($(date +%s) - started)) s)"
