#!/usr/bin/env bash
# msc disk and the player on a disk:
#   disk_e2e.sh BIN_DIR ours      our example disk (msc disk new) builds our very pack, font, modules
#                                 and texture slots: nothing changes without a disk of one's own
#   disk_e2e.sh BIN_DIR three     three modules that are not ours (IT, MO3, MOD) become a disk; the
#                                 player under Xvfb shows their titles, plays each, MPRIS names them
#   disk_e2e.sh BIN_DIR hostile   hostile manifests: clear messages, nothing written outside OUT
set -uo pipefail
bin=$1
mode=$2
work=$(mktemp -d)
pid=0
bus_pid=0
trap '[ "$pid" -gt 0 ] && kill -9 "$pid" 2>/dev/null; [ "$bus_pid" -gt 0 ] && kill "$bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/e2e_lib.sh"
export XDG_CONFIG_HOME="$work/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
msc() { "$bin/msc" "$@"; }
# No other platform's build: each package is named missing.
build_disk() { msc disk build "$1" -o "$2" --windows "$work/no-windows" --web "$work/no-web"; }

if [ "$mode" = ours ]; then
  msc disk new "$work/ours" > /dev/null || fail "msc disk new"
  msc disk new "$work/ours" 2> "$work/again.txt" && fail "msc disk new overwrote a manifest"
  grep -q "not overwritten" "$work/again.txt" || fail "a second disk new does not say why it stops"
  msc disk check "$work/ours" || fail "the example manifest has problems"
  build_disk "$work/ours" "$work/out" > "$work/build.txt" || { cat "$work/build.txt"; fail "msc disk build"; }
  cat "$work/build.txt"
  disk=$work/out/disk
  for f in data.msc micra.wbmp rf.tmp winpos1.mwp; do
    cmp "$bin/$f" "$disk/$f" || fail "$f of our example disk differs from the shipped one"
  done
  for m in "$bin"/music/*.it; do
    cmp "$m" "$disk/music/$(basename "$m")" || fail "module $(basename "$m") differs"
  done
  [ "$(grep -c '^track ' "$disk/tracks.txt")" = 12 ] || fail "the track list does not hold twelve tracks"
  for n in $(seq 1 12); do
    cmp "$bin/art/track-$n.png" "$disk/art/track-$n.png" || fail "cover art $n differs"
  done
  # Every texture slot, the notes pages taken from the disk's own images, as the shipped pack builds them.
  "$bin/texture-slot-hashes" "$bin/data.msc" "$bin" > "$work/shipped.txt" || fail "slot hashes of the shipped pack"
  "$bin/texture-slot-hashes" "$disk/data.msc" "$disk" --images "$disk/images.tvi" > "$work/disk.txt" ||
    fail "slot hashes of the disk"
  [ "$(wc -l < "$work/shipped.txt")" -gt 80 ] || fail "too few slots hashed"
  cmp "$work/shipped.txt" "$work/disk.txt" || fail "a texture slot of our example disk differs"
  grep -q "Windows package: missing" "$work/build.txt" || fail "a missing Windows build is not named"
  grep -q "Web site: missing" "$work/build.txt" || fail "a missing web build is not named"
  echo "PASS ours: pack, font, records, $(ls "$bin"/music/*.it | wc -l) modules, cover art and $(wc -l < "$work/shipped.txt") slots the same"
  exit 0
fi

if [ "$mode" = hostile ]; then
  "$bin/e2e-test-disk" "$work/src" || fail "cannot write the test disk"
  cp "$work/src/disk.txt" "$work/good.txt"
  # Everything there is old: what a build writes from now on is newer than the stamp.
  find "$work" -exec touch -h -d @0 {} +
  touch -d @1 "$work/stamp"
  # hostile CONTENT EXPECTED: the manifest CONTENT fails with EXPECTED, and nothing at all is written.
  hostile() {
    printf '%b' "$1" > "$work/src/disk.txt"
    touch -d @0 "$work/src/disk.txt"
    if msc disk build "$work/src" -o "$work/out" > "$work/msg.txt" 2>&1; then fail "built: $1"; fi
    grep -q -- "$2" "$work/msg.txt" || { cat "$work/msg.txt"; fail "no message \"$2\" for: $1"; }
    written=$(find "$work" -mindepth 1 -newer "$work/stamp" -not -path "$work/msg.txt")
    [ -z "$written" ] || fail "written for a manifest that fails: $written"
    echo "ok: $(head -1 "$work/msg.txt")"
  }
  head='disk D\ntrack A\n'
  hostile "${head}module rail.mod\nscene glass\nwords $(printf 'A%.0s' $(seq 1 5000))\n" "disk.txt:5:401: error: the line is 5006 bytes"
  hostile "${head}module rail.mod\nscene glass\nwords A\\033]0;pwned\\007\n" "disk.txt:5:8: error: control character 27"
  hostile "${head}module ../../../../../../etc/passwd\nscene glass\n" "disk.txt:3:8: error: the module's path must stay inside"
  hostile "${head}module /etc/passwd\nscene glass\n" "disk.txt:3:8: error: the module's path must stay inside"
  hostile "${head}module disk.txt\nscene glass\n" "disk.txt:3:8: error: libopenmpt cannot open this file as a module"
  hostile "${head}module rail.mod\nscene ../../x\n" "disk.txt:4:7: error: no such track scene"
  # A name that looks like a path only names the packages' files, inside OUT.
  printf 'disk ../../../../tmp/ESCAPE\ntrack A\nmodule rail.mod\nscene glass\n' > "$work/src/disk.txt"
  touch -d @0 "$work/src/disk.txt"
  build_disk "$work/src" "$work/out" > "$work/msg.txt" 2>&1 || { cat "$work/msg.txt"; fail "a path-like name"; }
  outside=$(find "$work" -mindepth 1 -newer "$work/stamp" -not -path "$work/out" -not -path "$work/out/*" -not -path "$work/msg.txt")
  [ -z "$outside" ] || fail "written outside the output folder: $outside"
  [ -f "$work/out/tmp-escape-linux-$(uname -m).tar.gz" ] || { ls "$work/out"; fail "the package's name is not made of the disk's name"; }
  # A folder of other files, or a link, is no output folder: nothing in it is replaced.
  mkdir "$work/home" && echo mine > "$work/home/disk" && ln -s "$work/home" "$work/home.lnk"
  for o in "$work/home" "$work/home.lnk"; do
    if build_disk "$work/src" "$o" > "$work/msg.txt" 2>&1; then fail "built into $o"; fi
    grep -q "did not write\|is a link" "$work/msg.txt" || { cat "$work/msg.txt"; fail "no reason given for $o"; }
    echo "ok: $(cat "$work/msg.txt")"
  done
  [ "$(ls -A "$work/home")" = disk ] && [ "$(cat "$work/home/disk")" = mine ] || fail "a foreign folder was changed"
  # An earlier build's link in OUT is replaced, never written through.
  mkdir "$work/elsewhere"
  rm -rf "$work/out/disk" && ln -s "$work/elsewhere" "$work/out/disk"
  build_disk "$work/src" "$work/out" > "$work/msg.txt" 2>&1 || { cat "$work/msg.txt"; fail "a build over a link"; }
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "the build wrote through a link in the output folder"
  [ -d "$work/out/disk" ] && [ ! -L "$work/out/disk" ] || fail "the link in the output folder is still there"
  # The player with a track list or notes pages it cannot use: one message naming the file, exit code 1.
  player_refuses() {  # FILE CONTENT EXPECTED
    mkdir -p "$work/player" && cp "$bin/player-it" "$bin/data.msc" "$bin/micra.wbmp" "$work/player/"
    rm -f "$work/player/tracks.txt" "$work/player/images.tvi"
    printf '%b' "$2" > "$work/player/$1"
    out=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60 "$work/player/player-it" 2>&1)
    code=$?
    [ $code -eq 1 ] || { echo "$out"; fail "the player ended with code $code on a broken $1"; }
    echo "$out" | grep -q -- "$work/player/$3" || { echo "$out"; fail "no message \"$3\""; }
    echo "ok: $(echo "$out" | grep -- "$work/player/$1")"
  }
  player_refuses tracks.txt 'disk X\ntrack A\nmodule ../../etc/passwd\nscene 1\n' "tracks.txt:3:8: error: the module's path leaves"
  player_refuses tracks.txt 'disk X\ntrack A\nmodule a.it\nscene 99\n' "tracks.txt:4:7: error: no such track scene"
  player_refuses images.tvi 'not images' "images.tvi: not an image file"
  echo "PASS hostile"
  exit 0
fi

# --- three: a disk of three modules in three formats, played under Xvfb.
"$bin/e2e-test-disk" "$work/src" || fail "cannot write the test disk"
msc disk check "$work/src" || fail "the test disk has problems"
build_disk "$work/src" "$work/out" > "$work/build.txt" || { cat "$work/build.txt"; fail "msc disk build"; }
cat "$work/build.txt"
arch=$(uname -m)
folder=$work/out/moths-and-lamps-linux-$arch
[ -x "$folder/player-it" ] || fail "no player-it in the Linux folder"
tar -tzf "$work/out/moths-and-lamps-linux-$arch.tar.gz" > "$work/tar.txt" || fail "the .tar.gz does not read"
for f in player-it data.msc tracks.txt images.tvi "music/first light.it" music/moth.mo3 music/rail.mod; do
  grep -qx "moths-and-lamps-linux-$arch/$f" "$work/tar.txt" || fail "$f is not in the .tar.gz"
done
# With a Windows build beside it (a stand-in player-it.exe here), the Windows zip too.
mkdir "$work/windows" && echo "a Windows player" > "$work/windows/player-it.exe"
msc disk build "$work/src" -o "$work/out2" --windows "$work/windows" --web "$work/no-web" > "$work/build2.txt" ||
  { cat "$work/build2.txt"; fail "msc disk build with a Windows build"; }
python3 -m zipfile -l "$work/out2/moths-and-lamps-windows-x86_64.zip" > "$work/zip.txt" || fail "the zip does not read"
for f in player-it.exe data.msc tracks.txt images.tvi music/rail.mod; do
  grep -q "^moths-and-lamps-windows-x86_64/$f " "$work/zip.txt" || { cat "$work/zip.txt"; fail "$f is not in the zip"; }
done
echo "ok: the Windows zip holds the disk and player-it.exe"
mapfile -t titles < <(sed -n 's/^track //p' "$work/src/disk.txt")
[ "${#titles[@]}" = 3 ] || fail "the manifest's titles: ${titles[*]}"

# The playlist's title texture against one drawn from the manifest's titles by msc texture.
{
  printf 'texture generation log\ntsize=256;\nttype=0;\ntname=titles;\n'
  for i in 0 1 2; do
    printf 'DrwTxt(4,%d,15,%s);\n' "$(awk -v i=$i 'BEGIN { printf "%d", 235.8 - 21.333 * i + 0.5 }')" "${titles[$i]}"
  done
  printf 'Roll(255,127,2);\nBlur(2,0);\nMixer(13,14,255,200,0);\nend\n'
} > "$work/titles.txt"
msc texture "$work/titles.txt" --font "$folder/micra.wbmp" -o "$work/expected.png" --raw "$work/expected.bgra" > /dev/null ||
  fail "msc texture of the titles"
msc texture "$folder/data.msc" --slot 10 -o "$work/titles.png" --raw "$work/titles.bgra" > /dev/null || fail "slot 10"
cmp "$work/expected.bgra" "$work/titles.bgra" || fail "the playlist's titles are not the manifest's"
echo "ok: the title texture is the one drawn from the manifest"

command -v dbus-daemon > /dev/null && command -v playerctl > /dev/null || fail "dbus-daemon and playerctl are needed"
dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 > "$work/bus.txt" || fail "no dbus-daemon"
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus.txt")
bus_pid=$(sed -n 2p "$work/bus.txt")
pc() { playerctl -p tessaravine "$@" 2>&1; }

# The window is titled with the disk's name.
player_window_ready() {
  wid=$(xdotool search --name '^MOTHS AND LAMPS$' 2>/dev/null | head -1)
  [ -n "$wid" ] || return 1
  local h
  h=$(xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  [ "${h:-0}" -gt 100 ]
}
audio="$work/audio.raw"
start_player "$folder/player-it"
album=$(pc metadata album)
[ "$album" = "MOTHS AND LAMPS" ] || fail "MPRIS album \"$album\""
[ "$(pc metadata artist)" = "THE TEST BENCH" ] || fail "MPRIS artist \"$(pc metadata artist)\""

import -window root "$work/player.png" 2>/dev/null  # the player scene with the first track's notes page

# Each module plays to its end and the next follows: per track, MPRIS names it and the
# audio written while it is current is sound.
title_is() { [ "$(pc metadata title)" = "$1" ]; }
size() { stat -c %s "$audio" 2>/dev/null || echo 0; }
starts=()
for i in 0 1 2; do
  wait_for 60 "MPRIS title ${titles[$i]}" title_is "${titles[$i]}"
  starts+=("$(size)")
  [ "$(pc metadata xesam:trackNumber)" = $((i + 1)) ] || fail "track number of ${titles[$i]}"
  echo "ok: MPRIS title \"${titles[$i]}\" at audio byte ${starts[$i]}"
done
wait_for 60 "the first track again after the third" title_is "${titles[0]}"
starts+=("$(size)")
for i in 0 1 2; do
  from=${starts[$i]} to=${starts[$((i + 1))]}
  bytes=$((to - from))
  heard=$(tail -c +$((from + 1)) "$audio" | head -c "$bytes" | tr -d '\000' | wc -c)
  echo "${titles[$i]}: $heard of $bytes audio bytes not zero"
  [ "$bytes" -gt 100000 ] && [ "$heard" -gt $((bytes / 2)) ] || fail "${titles[$i]} is silent"
done

# The playlist shows the three titles in its first rows and nothing below them.
xdotool key --window "$wid" Tab
hy=$((HEIGHT / 2))
band_mean() {  # picture row: mean brightness of the titles' part of that playlist row
  local top=$((Y + hy + ((-69 * 10 + 115 * $2) / 10) * hy / 192)) height=$((115 * hy / 1920))
  convert "$work/$1.png" -crop "150x${height}+$((X + 10))+${top}" +repage -colorspace gray -format "%[fx:mean*1000]" info:
}
xdotool mousemove --sync --window "$wid" $((WIDTH - 10)) $((HEIGHT - 10))
titles_show() {
  import -window root "$work/playlist.png" 2>/dev/null || return 1
  lit=$(band_mean playlist 1); empty=$(band_mean playlist 6)
  awk -v a="${lit:-0}" -v b="${empty:-0}" 'BEGIN { exit !(a > b + 20) }'
}
wait_for 30 "the titles in the playlist's first rows" titles_show
echo "ok: playlist row 2 brightness ${lit%.*}, row 7 ${empty%.*}"
xdotool key --window "$wid" Escape
expect_exit "Esc"
mkdir -p "$bin/../screenshots"
for name in playlist player; do
  convert "$work/$name.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$bin/../screenshots/disk-$name.png" 2>/dev/null
done
echo "PASS three"
