#!/usr/bin/env bash
# End-to-end checks of transitions and screenshots: the game in game/ (lyc scenes revealed at
# once, by crossfade, and by a rule with and without a soft edge; takess and savess) is run
# headless twice, at the logical size and in a larger letterboxed window (-size). The session's
# shots and the files savess writes are compared pixel by pixel with expected/, and the script
# messages with expected/log.txt. Every pixel of the crossfade and rule shots is also recomputed
# from the blending formulas (check_formulas.py, python3), and chosen pixels of the other
# pictures are read (check_pixel).
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
# game/rule.png is made by make_rule.py. letterbox/ is a second game for the saved screenshot of
# a letterboxed window.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

# run NAME SESSION [SWITCHES...]: runs a fresh copy of the game from the scratch directory, so
# the session's relative paths land in $scratch/out.
run() {
  local name=$1 session=$2
  shift 2
  cp -R "$suite/game" "$scratch/$name"
  mkdir -p "$scratch/out"
  local status=0
  (cd "$scratch" && "$velmora" -game "$scratch/$name" -headless -frames 40 \
    -session "$suite/$session" "$@" >"$name.log" 2>"$name.err") || status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ] || [ -s "$scratch/$name.err" ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
  fi
}

# check_picture ACTUAL GOLDEN_NAME
check_picture() {
  if [ -f "$1" ]; then
    compare_image "$1" "$2"
  else
    checks=$((checks + 1))
    fail "${1#"$scratch"/} was not written"
  fi
}

run plain session.txt
run size session-size.txt -size 128x72

for shot in crossfade-4 crossfade-6 rule-11 rule-16 hard-26 slow-31 skipped-32 \
  size-crossfade-6 size-rule-16 size-end-36; do
  check_picture "$scratch/out/$shot.png" "$shot.png"
done
check_picture "$scratch/plain/save/thumb/001.png" savess-thumb-001.png
check_picture "$scratch/plain/save/full.png" savess-full.png
check_picture "$scratch/size/save/thumb/001.png" savess-size-thumb-001.png
check_picture "$scratch/size/save/full.png" savess-size-full.png
checks=$((checks + 1))
[ ! -e "$scratch/plain/save/early.png" ] || fail "savess wrote a file without a capture"
checks=$((checks + 1))
[ ! -e "$scratch/plain/save/bad.png" ] || fail "savess wrote a file of width 0"

# In a 64 x 64 window the 64 x 48 screen has bars of 8 rows above and below. The saved
# screenshot leaves them out: its first row is the white top line with 1/256 of the bar above
# it (the walk starts just before the picture), not the black second row.
cp -R "$suite/letterbox" "$scratch/letterbox"
checks=$((checks + 1))
(cd "$scratch" && "$velmora" -game "$scratch/letterbox" -headless -frames 8 -size 64x64 \
  >letterbox.log 2>&1) || fail "letterbox: exit code $?"
check_pixel letterbox/save/lb.png 0 0 fefefe
check_pixel letterbox/save/lb.png 63 0 fefefe
check_pixel letterbox/save/lb.png 0 1 000000

compare "$scratch/plain.log" log.txt
if ! updating_goldens; then
  checks=$((checks + 1))
  diff -u "$suite/expected/log.txt" "$scratch/size.log" || fail "messages of the -size run differ"
fi
checks=$((checks + 1))
grep -q '^f.clickskip=1$' "$scratch/out/vars.txt" || fail "the click did not set s.clickskip"
checks=$((checks + 1))
grep -q '^f.done=1$' "$scratch/out/vars.txt" || fail "the script did not reach its end"

checks=$((checks + 1))
python3 "$suite/check_formulas.py" "$scratch/out" || fail "shots differ from the formulas"
# The slow crossfade ended by the click shows the white scene with its black band at once.
check_pixel out/skipped-32.png 0 0 000000
check_pixel out/skipped-32.png 30 0 ffffff
# Black bars beside the scaled picture; the band starts where the picture does.
check_pixel out/size-end-36.png 0 0 000000
check_pixel out/size-end-36.png 127 71 000000
check_pixel out/size-end-36.png 16 0 000000
check_pixel out/size-end-36.png 50 0 ffffff
# savess leaves the bars out: the right edge of the letterboxed screenshot is the white scene
# (its columns alternate between ff and fe on the scaled screen; the walk mixes both).
check_pixel size/save/full.png 63 24 fefefe
check_pixel size/save/thumb/001.png 31 12 fefefe
check_pixel plain/save/thumb/001.png 31 12 ffffff
check_pixel plain/save/thumb/001.png 0 12 000000

finish
