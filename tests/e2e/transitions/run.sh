#!/usr/bin/env bash
# End-to-end checks of transitions and screenshots: the game in game/ (lyc scenes revealed at
# once, by crossfade, and by a rule with and without a soft edge; takess and savess) is run
# headless twice, at the logical size and in a larger letterboxed window. The session's shots
# and the files savess writes are compared pixel by pixel with expected/, a few pixels also with
# values worked out from the blending formulas, and the script messages with expected/log.txt.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
# game/rule.png is made by make_rule.py; png_pixels.py and check_formulas.py need only python3,
# and without it the pictures are compared byte for byte.
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$2
suite=$(pwd)
velmora=$build/velmora

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/xdg-config XDG_DATA_HOME=$scratch/xdg-data

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME SESSION [SWITCHES...]: runs a fresh copy of the game from the scratch directory, so
# the session's relative paths land in $scratch/out.
run() {
  local name=$1 session=$2
  shift 2
  rm -rf "$scratch/$name"
  cp -R "$suite/game" "$scratch/$name"
  mkdir -p "$scratch/out"
  local status=0
  (cd "$scratch" && "$velmora" -game "$scratch/$name" -headless -frames 40 \
    -session "$suite/$session" "$@" >"$name.log" 2>"$name.err") || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
  fi
  if [ -s "$scratch/$name.err" ]; then
    fail "$name: unexpected standard error"
    cat "$scratch/$name.err"
  fi
}

# Identical files are identical pictures; otherwise the pixels decide (a different zlib may
# compress the same picture differently).
same_picture() {
  cmp -s "$1" "$2" && return 0
  command -v python3 >/dev/null && python3 "$suite/png_pixels.py" same "$1" "$2"
}

# check_picture ACTUAL EXPECTED_NAME
check_picture() {
  local actual=$1 expected=$suite/expected/$2
  if [ ! -f "$actual" ]; then
    fail "${actual#"$scratch"/} was not written"
  elif [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$actual" "$expected"
  elif ! same_picture "$actual" "$expected"; then
    fail "${actual#"$scratch"/} differs from expected/$2"
  fi
}

# check_pixel FILE X Y RRGGBB: a value computed from the formulas, not from a golden.
check_pixel() {
  command -v python3 >/dev/null || return 0
  local got
  got=$(python3 "$suite/png_pixels.py" at "$scratch/$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 at $2,$3 is $got, expected $4"
}

run plain session.txt
run size session-size.txt -size 128x72

shots="crossfade-4 crossfade-6 rule-11 rule-16 hard-26 slow-31 skipped-32 size-crossfade-6
size-rule-16 size-end-36"
for shot in $shots; do
  check_picture "$scratch/out/$shot.png" "$shot.png"
done
check_picture "$scratch/plain/save/thumb/001.png" savess-thumb-001.png
check_picture "$scratch/plain/save/full.png" savess-full.png
check_picture "$scratch/size/save/thumb/001.png" savess-size-thumb-001.png
check_picture "$scratch/size/save/full.png" savess-size-full.png
[ ! -e "$scratch/plain/save/early.png" ] || fail "savess wrote a file without a capture"
[ ! -e "$scratch/plain/save/bad.png" ] || fail "savess wrote a file of width 0"

if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$scratch/plain.log" "$suite/expected/log.txt"
else
  diff -u "$suite/expected/log.txt" "$scratch/plain.log" || fail "messages differ"
  diff -u "$suite/expected/log.txt" "$scratch/size.log" || fail "messages of the -size run differ"
fi
grep -q '^f.clickskip=1$' "$scratch/out/vars.txt" || fail "the click did not set s.clickskip"
grep -q '^f.done=1$' "$scratch/out/vars.txt" || fail "the script did not reach its end"

# Every pixel of the crossfade and rule shots, recomputed from the formulas.
if command -v python3 >/dev/null; then
  python3 "$suite/check_formulas.py" "$scratch/out" || fail "shots differ from the formulas"
fi
# Crossfade of blue over red at opacity 40 and 127: d += ((o * (s - d) >> 8) * 255) >> 8.
check_pixel out/crossfade-4.png 20 20 d70026
check_pixel out/crossfade-4.png 2 2 ff0000
check_pixel out/crossfade-6.png 20 20 80007d
# A finished hard wipe covers with alpha 255, whose blend keeps 255/256 of a rising channel.
check_pixel out/hard-26.png 0 0 feff00
check_pixel out/hard-26.png 63 0 00ff00
# Black bars beside the scaled picture.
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

[ "$failures" -eq 0 ] && echo "transitions: shots, screenshots and messages as expected"
[ "$failures" -eq 0 ]
