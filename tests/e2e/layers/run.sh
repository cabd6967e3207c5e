#!/usr/bin/env bash
# End-to-end checks of the layer tags: the game in game/ is copied to the scratch directory and
# run headless at its logical size and in a wider window (letterboxed). Screenshots are compared
# pixel by pixel with the goldens in expected/, and the game variables and script messages with
# the texts there.
#   frame 3   the first scene after `trans type=0`
#   frame 6   edits made after that commit: the screen must not have changed yet
#   frame 14  after the second commit: the sprite moved, the group is gone
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

cp -R "$suite/game" "$scratch/game"

# run NAME FRAMES SESSION [ARGS...]: one headless run with its session file; it must end
# normally and write nothing to standard error.
run() {
  local name=$1 frames=$2 session=$3
  shift 3
  printf '%s\n' "$session" >"$scratch/$name.session"
  local status=0
  "$velmora" -game "$scratch/game" -headless -frames "$frames" \
    -session "$scratch/$name.session" "$@" >"$scratch/$name.log" 2>"$scratch/$name.stderr" ||
    status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ] || [ -s "$scratch/$name.stderr" ]; then
    fail "$name: exit code $status or output on standard error"
    cat "$scratch/$name.stderr"
  fi
}

run scene 15 "3 shot $scratch/scene-3.png
6 shot $scratch/scene-6.png
14 vars $scratch/vars.txt
14 shot $scratch/scene-14.png"
run wide 4 "3 shot $scratch/wide-3.png" -size 96x64

grep '^f\.' "$scratch/vars.txt" >"$scratch/vars.actual" || true
compare "$scratch/vars.actual" vars.txt
compare "$scratch/scene.log" log.txt
compare_image "$scratch/scene-3.png" scene.png
# Edits before a commit do not show: the same picture as the first scene.
compare_image "$scratch/scene-6.png" scene.png
compare_image "$scratch/scene-14.png" scene-committed.png
compare_image "$scratch/wide-3.png" wide.png

finish
