#!/usr/bin/env bash
# Installs the dependencies, builds the engine and runs the bundled demo game: in a window when
# a display is there, else headless on the virtual clock with a recorded click, saving a
# screenshot every second of game time and the sound as a WAV file, and narrating its scenes on
# the console.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build

# The message window's font: VelmoraGothic at 26 and 13 pixels, pre-rendered from the machine's
# IPA Gothic for the characters of the demo's script (plain boxes of the same sizes when IPA Gothic
# is missing).
ipa_gothic=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
for size in 26 13; do
  if [ -f "$ipa_gothic" ]; then
    ./build/velmora-rft "$ipa_gothic" "$size" "demo/VelmoraGothic_$size.rft" demo/main.iet
  else
    python3 scripts/make-rft.py "demo/VelmoraGothic_$size.rft" --size "$size" --variant rft3 \
      --encoding utf-8 --chars-from demo/main.iet
  fi
done

# The exit code of a run that found no display to open its window on.
no_display=3

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  status=0
  ./build/velmora -game demo "$@" || status=$?
  [ "$status" -eq "$no_display" ] || exit "$status"
  echo "demo: the window could not open; running the demo headless instead"
fi

shots=$(pwd)/build/demo-shots
rm -rf "$shots"
mkdir -p "$shots"
session=build/demo-session.txt
{
  cat demo/session.txt
  for frame in $(seq 60 60 720); do
    printf '%d shot %s/frame-%03d.png\n' "$frame" "$shots" "$frame"
  done
} >"$session"
./build/velmora -game demo -headless -frames 780 -session "$session" -audio-out build/demo-audio.wav "$@"
echo "demo: no display, so the demo ran headless; screenshots (one per second of game time) are in $shots"
echo "demo: its sound, mixed in game time, is in build/demo-audio.wav"
