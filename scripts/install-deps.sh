#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   scripts/install-deps.sh            what the build, the player and every test need
#   scripts/install-deps.sh --player   only what building and running the player needs (scripts/run.sh)
#   scripts/install-deps.sh PKG...     those packages (the cross builds' toolchains)
set -euo pipefail
# The player: the compiler cache comes with the compiler, so that the very first build
# already fills it. GoogleTest is here because configuring the tree needs it.
player=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libopenmpt-dev libepoxy-dev libegl-dev libgl-dev
        libgl1-mesa-dri libstb-dev libgtest-dev libgmock-dev libsystemd-dev)
player+=(libarchive-dev)  # msc disk build: the disk's .tar.gz and .zip packages
player+=(libavcodec-dev libavformat-dev libswscale-dev libavutil-dev)  # MP4 export (msc record)
tests=(libbenchmark-dev xvfb xauth xdotool imagemagick)
tests+=(ffmpeg)  # ffprobe, in the tests of msc record
tests+=(dbus-daemon dbus-bin playerctl desktop-file-utils appstream)  # MPRIS tests, install checks
tests+=(clang libclang-rt-14-dev)  # fuzz targets: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
tests+=(openbox wmctrl x11-utils lintian dpkg-dev file)  # tests with a window manager; the Debian package (dpkg-shlibdeps, lintian)
tests+=(stress-ng)  # STRESS=1 scripts/test.sh: the tests beside a loaded processor
if [ "${1:-}" = --player ]; then
  packages=("${player[@]}")
elif (($#)); then
  packages=("$@")
else
  packages=("${player[@]}" "${tests[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # sudo starts apt-get with a clean environment: the setting goes on its command line.
  SUDO=(); [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
