#!/usr/bin/env bash
# The stress scene of moving, turning layers (game/: thirty soft-edged 400x600 sprites over a
# 1280x720 background, every one moving, fading and turning through endless tweens), run
# headless three times: with the processor's fastest drawing, with VELMORA_SIMD_LEVEL=avx2 and
# with VELMORA_NO_SIMD=1, the plain routines (prepare into a new surface, then blit, one pixel at
# a time). Every shot of the fast runs must equal the plain run's pixel for pixel, and the plain
# run's shots must match the golden digests in expected/frames.digest (the frames are too large
# to keep whole; png_pixels.py digest prints them).
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

frames=12
cp -R "$suite/game" "$scratch/game"
python3 "$suite/make_pictures.py" "$scratch/game"

run() {  # run NAME [ENVIRONMENT...]: the game with its session, shots under NAME/
  local name=$1 status=0
  shift
  mkdir -p "$scratch/$name"
  sed "s|SHOTS|$name|" "$suite/session.txt" >"$scratch/$name.session"
  (cd "$scratch" && env "$@" "$velmora" -game game -headless -frames "$frames" \
    -session "$name.session" >"$name.out" 2>"$name.err") || status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
  fi
}

run plain VELMORA_NO_SIMD=1
run fast VELMORA_NO_SIMD=0
run avx2 VELMORA_SIMD_LEVEL=avx2

: >"$scratch/frames.digest"
while read -r frame action path; do
  [ "$action" = shot ] || continue
  shot=$(basename "$path")
  python3 "$suite/../lib/png_pixels.py" digest "$scratch/plain/$shot" |
    sed "s|^|$frame |" >>"$scratch/frames.digest"
  for variant in fast avx2; do
    checks=$((checks + 1))
    if ! "$diff_image" "$scratch/plain/$shot" "$scratch/$variant/$shot"; then
      fail "$variant: frame $frame differs from the plain routines' frame"
    fi
  done
done < <(grep -v '^#' "$suite/session.txt")
compare "$scratch/frames.digest" frames.digest

finish
