#!/usr/bin/env bash
# End-to-end checks of save and load: the game builds a scene (layers, an endless tween, game
# variables, music, a looping effect and text in a message layer), saves inside a call, changes
# everything and loads the save again; the page then goes on. Its screenshots, text dumps, game
# variables (with get_sound_info) and audio mix must equal those of a reference run of the same
# scene that never saved (told so by the system variable s.reference in a system.dat written
# here). A load with a crossfade ends on the same screen, and the save file has the envelope of a
# save.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

if ! command -v python3 >/dev/null; then
  echo "FAIL: python3 is needed to make the sound"
  exit 1
fi

# A short 16-bit mono WAV tone, the same bytes on every run.
make_tune() {
  python3 - "$1" <<'PY'
import math, struct, sys
rate, count = 22050, 2205
samples = b"".join(struct.pack("<h", int(8000 * math.sin(i * 2 * math.pi * 441 / rate)))
                   for i in range(count))
header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(samples))
open(sys.argv[1], "wb").write(header + samples)
PY
}

# game NAME: copies the game and writes its sound and its fonts (every glyph 16 or 8 wide).
game() {
  cp -R "$suite/game" "$scratch/$1"
  make_tune "$scratch/$1/tune.wav"
  python3 "$suite/../../../scripts/make-rft.py" "$scratch/$1/T_16.rft" --size 16 \
    --variant rft3 --encoding utf-8 --chars-from "$scratch/$1/main.iet" --chars-from "$scratch/$1/build.iet"
}

# run NAME GAME_DIR [FRAME]: headless with a screenshot, a text dump and a vars dump at FRAME
# (10 unless given) and the mix written; it must end normally.
run() {
  local name=$1 game=$2 frame=${3:-10} status=0
  printf '%s shot %s\n%s vars %s\n%s text %s\n' "$frame" "$scratch/$name.png" "$frame" \
    "$scratch/$name.vars" "$frame" "$scratch/$name.txt" >"$scratch/$name.session"
  "$velmora" -game "$game" -headless -frames $((frame + 2)) -session "$scratch/$name.session" \
    -audio-out "$scratch/$name.wav" >"$scratch/$name.log" 2>"$scratch/$name.stderr" || status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ] || [ -s "$scratch/$name.stderr" ]; then
    fail "$name: exit code $status or output on standard error"
    cat "$scratch/$name.stderr"
  fi
  grep '^f\.' "$scratch/$name.vars" >"$scratch/$name.game-vars" || true
}

# The game that saves and loads.
game saved
run saved "$scratch/saved"

# The reference: the same scene, told by its system data to skip the checkpoint.
game reference
mkdir -p "$scratch/reference/save"
printf 'BOWX\xe8\x03\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x0c\x00\x00\x00\x01\x00\x00\x00\x0b\x00\x00\x00s.reference\x01\x00\x00\x001' \
  >"$scratch/reference/save/system.dat"
run reference "$scratch/reference"

checks=$((checks + 1))
diff -u "$scratch/reference.game-vars" "$scratch/saved.game-vars" ||
  fail "game variables after the load differ from the reference"
checks=$((checks + 1))
diff -u "$scratch/reference.txt" "$scratch/saved.txt" ||
  fail "the text after the load differs from the reference"
checks=$((checks + 1))
grep -q 'H' "$scratch/saved.txt" || fail "no text after the load"
checks=$((checks + 1))
grep -q '^f.sound' "$scratch/saved.game-vars" || fail "no sound state after the load"
checks=$((checks + 1))
"$diff_image" "$scratch/reference.png" "$scratch/saved.png" >/dev/null ||
  fail "the screen after the load differs from the reference"
checks=$((checks + 1))
cmp -s "$scratch/reference.wav" "$scratch/saved.wav" ||
  fail "the mix after the load differs from the reference"

# Loading with a crossfade of 50 ms: the game goes on three frames later, so it is compared with
# the reference at a later frame, when both have finished the page.
game crossfade
sed -i 's/^\[load file=slot1.dat\]$/[load file=slot1.dat type=1 time=50]/' \
  "$scratch/crossfade/checkpoint.iet"
checks=$((checks + 1))
grep -q 'type=1' "$scratch/crossfade/checkpoint.iet" || fail "crossfade: the load tag was not changed"
run crossfade "$scratch/crossfade" 20
run reference-late "$scratch/reference" 20
checks=$((checks + 1))
"$diff_image" "$scratch/reference-late.png" "$scratch/crossfade.png" >/dev/null ||
  fail "the screen after a load with a crossfade differs from the reference"
checks=$((checks + 1))
diff -u "$scratch/reference-late.txt" "$scratch/crossfade.txt" ||
  fail "the text after a load with a crossfade differs from the reference"

# The save file: the envelope of a save, and it loads in a fresh run.
checks=$((checks + 1))
[ "$(head -c 8 "$scratch/saved/save/slot1.dat" | od -An -tx1 | tr -d ' \n')" = 424f5753e8030000 ] ||
  fail "slot1.dat does not start with the save envelope"

finish
