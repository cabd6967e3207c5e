#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Velmora need.
# Run as root. Packages already present are not downloaded again.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config clang-format
  googletest libgtest-dev libbenchmark-dev
  zlib1g-dev libssl-dev libpng-dev libjpeg62-turbo-dev
  # Ogg Vorbis: libvorbisfile decodes the game's music; libvorbisenc makes the demo's sounds and
  # the tests' fixtures.
  libvorbis-dev
  # The window, its input and OpenGL; Xvfb, xauth and xdotool run the window tests without a
  # screen, with Mesa's software OpenGL.
  libsdl2-dev libgl-dev libgl1-mesa-dri xvfb xauth xdotool
  # Lua 5.1 for the scripts' Lua code.
  liblua5.1-0-dev
  # The end-to-end suites read screenshots' pixels with a small script (and write .rft fonts).
  python3
  # Outline fonts, the installed fonts of the machine, and a Japanese face for them to find (the
  # demo's message window font is made from it too).
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
