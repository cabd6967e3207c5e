#!/usr/bin/env bash
# End-to-end checks of layers that answer the mouse and of frame animations, run headless with
# the mouse of a session file. The handlers of the game count into f. variables, which are
# dumped frame by frame; screenshots are compared with the goldens in expected/ and a few pixels
# with colours worked out by hand.
#   frame 5   the mouse enters the first button: its rollover handler runs, the button fades
#   frame 8   a click on it; frame 10 the mouse leaves for the second (negative) button,
#             frame 11 a click on that one
#   frames 13-16  the window is pressed, dragged by (15, 22) and dropped
#   frames 3, 9, 15, 21  the animation shows red, green, blue, then red again (it loops at
#             300 ms and was started at 1016 ms)
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

cp -R "$suite/game" "$scratch/game"

session="5 move 10 8
6 vars $scratch/vars-6.txt
7 shot $scratch/hover-7.png
8 click 10 8
9 vars $scratch/vars-9.txt
10 move 10 24
11 click 10 24
12 vars $scratch/vars-12.txt
12 move 65 8
13 down left
14 move 75 20
15 move 80 30
16 up left
17 vars $scratch/vars-17.txt
17 shot $scratch/dropped-17.png
3 shot $scratch/anim-3.png
9 shot $scratch/anim-9.png
15 shot $scratch/anim-15.png
21 shot $scratch/anim-21.png"
printf '%s\n' "$session" | sort -n -s -k1,1 >"$scratch/input.session"

status=0
"$velmora" -game "$scratch/game" -headless -frames 22 -session "$scratch/input.session" \
  >"$scratch/run.log" 2>"$scratch/run.stderr" || status=$?
checks=$((checks + 1))
if [ "$status" -ne 0 ] || [ -s "$scratch/run.stderr" ]; then
  fail "exit code $status or output on standard error"
  cat "$scratch/run.stderr"
fi

# The handler counts after each step, one block per dump.
for frame in 6 9 12 17; do
  echo "# frame $frame"
  grep '^f\.' "$scratch/vars-$frame.txt" || true
done >"$scratch/vars.actual"
compare "$scratch/vars.actual" vars.txt
compare "$scratch/run.log" log.txt

compare_image "$scratch/hover-7.png" hover.png
compare_image "$scratch/dropped-17.png" dropped.png
# An opaque 32-bit pixel s over the background d composes per channel as
# d + (((s - d) * 255) >> 8), so on 0x20 a channel 0xff shows as 0xfe and 0 stays 0.
# The window was dropped at (75, 26); its old place shows the background again.
check_pixel dropped-17.png 76 27 dfbf3f
check_pixel dropped-17.png 61 5 202020
# The animation's frames, drawn at (40, 44).
check_pixel anim-3.png 43 47 fe0000
check_pixel anim-9.png 43 47 00fe00
check_pixel anim-15.png 43 47 0000fe
check_pixel anim-21.png 43 47 fe0000
# The second button was made negative: 0x3060a0 became 0xcf9f5f, shown as 0xce9e5e.
check_pixel anim-3.png 10 24 ce9e5e

finish
