#!/usr/bin/env bash
# End-to-end checks of the message layers: a Shift_JIS game and a UTF-8 game are run headless
# with pre-rendered fonts that make-rft.py writes for them (every full-width glyph 16x16, every
# half-width one 8x16, ruby 8x8), and the laid-out text (`text` dumps), the messages, the
# variables and a screenshot are compared with the goldens in expected/.
#   game        wrapping, hanging, pulling down, brackets, indents, ruby, centring, vertical
#               lines, a page overflow continued by a click, a link choice, chgmsg, /font
#   game-utf8   encoding 2: wrapping and ruby with UTF-8 text, a per-character fade-in (a
#               screenshot in the middle of it), get_message_tags with the page fonts
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

make_rft=$suite/../../../scripts/make-rft.py

# game NAME FACE ENCODING VARIANT: copies a game and writes its fonts at sizes 16 and 8.
game() {
  local name=$1 face=$2 encoding=$3 variant=$4
  cp -R "$suite/$name" "$scratch/$name"
  for size in 16 8; do
    python3 "$make_rft" "$scratch/$name/${face}_$size.rft" --size "$size" --variant "$variant" \
      --encoding "$encoding" --chars-from "$scratch/$name/main.iet"
  done
}

# run NAME GAME FRAMES SESSION: one headless run; it must end normally and write nothing to
# standard error.
run() {
  local name=$1 game=$2 frames=$3 session=$4
  printf '%s\n' "$session" >"$scratch/$name.session"
  local status=0
  "$velmora" -game "$scratch/$game" -headless -frames "$frames" \
    -session "$scratch/$name.session" >"$scratch/$name.log" 2>"$scratch/$name.stderr" ||
    status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ] || [ -s "$scratch/$name.stderr" ]; then
    fail "$name: exit code $status or output on standard error"
    cat "$scratch/$name.stderr"
  fi
}

if ! command -v python3 >/dev/null; then
  fail "python3 is needed to write the fonts"
  finish
fi

game game T sjis rft1
game game-utf8 U utf-8 rft3

# Each page ends in a click wait; its text is dumped two frames later and the click that turns
# the page comes after that. Page 5 overflows: the rest needs one more click.
run sjis game 40 "3 text $scratch/page1.txt
3 shot $scratch/page1.png
4 click 150 110
6 text $scratch/page2.txt
7 click 150 110
9 text $scratch/page3.txt
10 click 150 110
12 text $scratch/page4.txt
13 click 150 110
15 text $scratch/page5.txt
16 click 150 110
18 text $scratch/page5-rest.txt
19 vars $scratch/overflow-vars.txt
20 click 150 110
22 text $scratch/page6.txt
23 click 20 45
26 text $scratch/chosen.txt
26 vars $scratch/vars.txt"
# The characters fade in over 300 ms, each 30 ms after the one before: frame 10 is in the middle.
run utf8 game-utf8 14 "3 text $scratch/utf8.txt
10 shot $scratch/fading.png
11 vars $scratch/utf8-vars.txt"

for page in page1 page2 page3 page4 page5 page5-rest page6 chosen utf8; do
  compare "$scratch/$page.txt" "$page.txt"
done
grep '^s\.overflowed=' "$scratch/overflow-vars.txt" >"$scratch/overflow.actual" || true
compare "$scratch/overflow.actual" overflow.txt
grep -E '^(f\.|s\.current_message_layer=)' "$scratch/vars.txt" >"$scratch/vars.actual" || true
compare "$scratch/vars.actual" vars.txt
grep '^f\.' "$scratch/utf8-vars.txt" >"$scratch/utf8-vars.actual" || true
compare "$scratch/utf8-vars.actual" utf8-vars.txt
compare "$scratch/sjis.log" log.txt
compare "$scratch/utf8.log" log-utf8.txt
compare_image "$scratch/page1.png" page1.png
compare_image "$scratch/fading.png" fading.png

finish
