#!/usr/bin/env bash
# End-to-end checks of video playback. run.sh makes the videos with velmora-video-gen (10 frames
# a second): clip.mja (red, green, blue; 32 x 24 with masks opaque on the left half), loop.mja
# (white, black; 8 x 8) and movie.avi (yellow, cyan, magenta; 64 x 36, so 16:9 in the 80 x 60
# window: 80 x 45 at row 7). The clocks start at frame 1 (1016 ms).
#   frames 1, 7, 13   the masked layer's three frames; at 13 it stops and the wait ends
#   frames 14, 20, 26 the movie started at frame 14, letterboxed on black, frame by frame
#   frame 33          the movie ended at frame 32; the second one started
#   frame 38          the click of frame 36 skipped it: the layers again
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

cp -R "$suite/game" "$scratch/game"
gen=$build/velmora-video-gen
"$gen" mja "$scratch/game/clip.mja" -size 32x24 -mask ff0000 00ff00 0000ff
"$gen" mja "$scratch/game/loop.mja" -size 8x8 ffffff 000000
"$gen" movie "$scratch/game/movie.avi" -size 64x36 ffff00 00ffff ff00ff

shots=(1 7 13 14 20 26 33 38)
{
  for frame in "${shots[@]}"; do echo "$frame shot $scratch/frame-$frame.png"; done
  echo "36 click 10 10"
  echo "40 vars $scratch/vars.txt"
} >"$scratch/session.txt"

status=0
"$velmora" -game "$scratch/game" -headless -frames 40 -session "$scratch/session.txt" \
  >"$scratch/run.log" 2>"$scratch/run.stderr" || status=$?
checks=$((checks + 1))
if [ "$status" -ne 0 ] || [ -s "$scratch/run.stderr" ]; then
  fail "exit code $status or output on standard error"
  cat "$scratch/run.stderr"
fi

grep -E '^(f\.|s\.clickskip=)' "$scratch/vars.txt" >"$scratch/vars.actual" || true
compare "$scratch/vars.actual" vars.txt
compare "$scratch/run.log" log.txt
for frame in "${shots[@]}"; do
  compare_image "$scratch/frame-$frame.png" "frame-$frame.png"
done
# The layer's right half is transparent: the background shows there.
check_pixel frame-1.png 30 10 404040
# Letterboxing: black above and below the movie's 45 rows.
check_pixel frame-14.png 40 3 000000
check_pixel frame-14.png 40 56 000000

finish
