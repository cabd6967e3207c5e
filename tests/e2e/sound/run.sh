#!/usr/bin/env bash
# End-to-end checks of sound: the game under games/mix runs headless with -audio-out, and every
# sample of the WAV file is compared with the mix sound_model.py computes from the rules (start
# and stop frames, the intro joining its loop, resampling, gains, volume variables, fade and pan
# tweens in decibels). Its messages and vars dumps (the finish handler, get_sound_info) are
# compared with expected/. A run ended by `quit` still leaves a valid WAV file of the frames run.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

if ! command -v python3 >/dev/null; then
  echo "FAIL: python3 is needed to make the sounds and check the mix"
  exit 1
fi

game=$scratch/mix
cp -r "$suite/games/mix" "$game"
python3 "$suite/sound_model.py" make "$game"
mkdir -p "$scratch/out/mix"
frames=$(cat "$game/frames")

status=0
(cd "$scratch" && "$velmora" -game mix -headless -frames "$frames" -session mix/session.txt \
  -audio-out out/mix.wav >mix.out 2>mix.err) || status=$?
checks=$((checks + 1))
[ "$status" -eq 0 ] || { fail "mix: exit code $status"; cat "$scratch/mix.err"; }
compare "$scratch/mix.out" mix.out
compare "$scratch/out/mix/8.vars" mix-8.vars
compare "$scratch/out/mix/200.vars" mix-200.vars
checks=$((checks + 1))
python3 "$suite/sound_model.py" check "$scratch/out/mix.wav" "$frames" || fail "mix: the mix"

# Ended by quit in frame 20: frames 1 to 19 were mixed, and the file is a complete WAV file.
printf '20 quit\n' >"$scratch/quit.txt"
(cd "$scratch" && "$velmora" -game mix -headless -frames "$frames" -session quit.txt \
  -audio-out out/quit.wav >quit.out 2>&1) || fail "quit: exit code $?"
checks=$((checks + 1))
python3 "$suite/sound_model.py" length "$scratch/out/quit.wav" 19 || fail "quit: the WAV file"

finish
