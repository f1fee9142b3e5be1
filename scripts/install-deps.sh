#!/usr/bin/env bash
# Installs the Debian packages the build, the player and the tests need (only what is missing),
# or the packages given as arguments.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev libepoxy-dev libegl-dev libgl-dev
          libgl1-mesa-dri libstb-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick)
packages+=(libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg)  # MP4 export (msc record) and its tests (ffprobe)
packages+=(libarchive-dev)  # msc disk build: the disk's .tar.gz and .zip packages
packages+=(libsystemd-dev dbus-daemon dbus-bin playerctl desktop-file-utils appstream)  # MPRIS (sd-bus) and its tests, install checks
packages+=(ccache)  # scripts/test.sh builds through it: the second build directory and later runs are cheap
packages+=(clang libclang-rt-14-dev)  # fuzz targets: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
packages+=(openbox wmctrl x11-utils lintian dpkg-dev file)  # tests with a window manager; the Debian package (dpkg-shlibdeps, lintian)
packages+=(stress-ng)  # STRESS=1 scripts/test.sh: the tests beside a loaded processor
# Given packages instead: only those (the cross builds' toolchains).
(($#)) && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
