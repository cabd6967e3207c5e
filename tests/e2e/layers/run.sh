#!/usr/bin/env bash
# End-to-end checks of the layer tags: the game in game/ is copied to the scratch directory and
# run headless at its logical size and in a wider window (letterboxed). Screenshots are compared
# pixel by pixel with the goldens in expected/, and the game variables and script messages with
# the texts there.
#   frame 3   the first scene after `trans type=0`
#   frame 6   edits made after that commit: the screen must not have changed yet
#   frame 14  after the second commit: the sprite moved, the group is gone
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$2
suite=$(pwd)
velmora=$build/velmora
diff_image=$build/velmora-image-diff

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/xdg-config XDG_DATA_HOME=$scratch/xdg-data

cp -R "$suite/game" "$scratch/game"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME FRAMES SESSION [ARGS...]: one headless run with its session file.
run() {
  local name=$1 frames=$2 session=$3
  shift 3
  printf '%s\n' "$session" >"$scratch/$name.session"
  local status=0
  "$velmora" -game "$scratch/game" -headless -frames "$frames" \
    -session "$scratch/$name.session" "$@" >"$scratch/$name.log" 2>"$scratch/$name.stderr" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.stderr"
  fi
  if [ -s "$scratch/$name.stderr" ]; then
    fail "$name: unexpected output on standard error"
    cat "$scratch/$name.stderr"
  fi
}

# same_image GOLDEN ACTUAL: pixel-exact comparison (or, when updating, the new golden).
same_image() {
  if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$scratch/$2" "$suite/expected/$1"
    return
  fi
  if ! "$diff_image" "$suite/expected/$1" "$scratch/$2"; then
    fail "$2 differs from expected/$1"
  fi
}

run scene 15 "3 shot $scratch/scene-3.png
6 shot $scratch/scene-6.png
14 vars $scratch/vars.txt
14 shot $scratch/scene-14.png"
run wide 4 "3 shot $scratch/wide-3.png" -size 96x64

grep '^f\.' "$scratch/vars.txt" >"$scratch/vars.actual" || true
if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$scratch/vars.actual" "$suite/expected/vars.txt"
  cp "$scratch/scene.log" "$suite/expected/log.txt"
else
  diff -u "$suite/expected/vars.txt" "$scratch/vars.actual" || fail "variables differ"
  diff -u "$suite/expected/log.txt" "$scratch/scene.log" || fail "messages differ"
fi
same_image scene.png scene-3.png
# Edits before a commit do not show: the same picture as the first scene.
same_image scene.png scene-6.png
same_image scene-committed.png scene-14.png
same_image wide.png wide-3.png

[ "$failures" -eq 0 ] && echo "layers: screenshots, variables and messages as expected"
[ "$failures" -eq 0 ]
