#!/usr/bin/env bash
# Installs the Debian packages that convoy needs to build, test and run.
# Only what is missing is installed; safe to run again. Non-interactive.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # level generators and the test that regenerates their scenes; the scene schema's validator
  python3 python3-jsonschema
  # libraries
  libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev libstb-dev libbullet-dev
  # the desktop game: window (and X11 for full screen without a window manager), input, OpenGL
  # loading, GUI drawing, sound, UI font
  libsdl2-dev libx11-dev libepoxy-dev libimgui-dev libopenal-dev fonts-dejavu-core
  # screenshots in the tests: a virtual display with Mesa's software renderer; real X input
  # (clicks, key taps, resizing the game's window) with xdotool, and another window (xmessage)
  # to take the game's focus away
  xvfb xauth libgl1-mesa-dri x11-utils xdotool
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the installed tree's test: the packages (cpack with dpkg-shlibdeps, which needs file), the
  # desktop entry's and metainfo's validators, the manual pages' check, the packages' check
  dpkg-dev file desktop-file-utils appstream man-db lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
