#!/usr/bin/env bash
# The OpenGL renderer against the software renderer under Xvfb (started here, on a display
# number it picks itself):
#   1. the renderer comparison tests of velmora_tests_graphics (every blend mode, source format,
#      opacity, transform, mask, clip, colour key, intermediate rendering, render target,
#      capture, a lost context and both transition overlays, drawn by both renderers and
#      compared pixel by pixel) and the renderer choice of velmora_tests_display (driver name,
#      -gpu, fsr, ForceSoftwareRender, and a game frame drawn by the chosen OpenGL renderer);
#   2. the game in game/ run in a window with -deterministic, once with -gpu and once with fsr,
#      its shots taken at the same frames and compared: equal within 2 per channel. (-gpu picks
#      OpenGL only where the game window offers a context; a window that does not draws with
#      the software renderer in both runs.)
# Prints "skipped" and succeeds only when Xvfb or OpenGL is not installed.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$2
suite=$(pwd)

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed"
  exit 0
fi

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/xdg-config XDG_DATA_HOME=$scratch/xdg-data

# The system's D-Bus library, which SDL starts, keeps a buffer for the life of the process.
printf 'leak:libdbus-1.so\n' >"$scratch/lsan.supp"
export LSAN_OPTIONS="suppressions=$scratch/lsan.supp:print_suppressions=0"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$scratch/xvfb.log"
  exit 1
fi
export DISPLAY=:$(head -n1 "$scratch/display")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# 1. The comparison tests; they skip themselves when no OpenGL 3.3 context can be made. Leak
# checking is off for this one run: the allocations D-Bus and Mesa keep for the life of the
# process cannot be told apart by their (frame-pointer-less) stacks. The same program runs with
# leak checking in the unit tests, where these cases skip.
status=0
for program in graphics display; do
  ASAN_OPTIONS=detect_leaks=0 "$build/tests/velmora_tests_$program" --gtest_filter='GpuRenderer*' \
    >>"$scratch/unit.log" 2>&1 || status=$?
done
if grep -q '\[  SKIPPED \]' "$scratch/unit.log"; then
  echo "skipped: no OpenGL 3.3 context under Xvfb"
  grep -m1 -A1 'Skipped' "$scratch/unit.log" || true
  exit 0
fi
if [ "$status" -ne 0 ]; then
  fail "renderer comparison tests (exit $status)"
  grep -E 'Failure|Expected|FAILED|ERROR' "$scratch/unit.log" | head -20
fi

# 2. The game on both renderers.
cp -R "$suite/game" "$scratch/game"
python3 "$suite/make_pictures.py" "$scratch/game"
for renderer in gpu fsr; do
  mkdir -p "$scratch/$renderer"
  sed "s|SHOTS|$scratch/$renderer|" "$suite/session.txt" >"$scratch/$renderer.session"
  # As above, neither run can be leak-checked: the window loads Mesa's driver with -fsr too, and
  # on some machines the driver keeps a buffer that only its frame-pointer-less stack could tell
  # apart. The headless suites leak-check the same engine.
  status=0
  ASAN_OPTIONS=detect_leaks=0 "$build/velmora" -game "$scratch/game" -deterministic -frames 31 \
    -session "$scratch/$renderer.session" "-$renderer" >"$scratch/$renderer.log" \
    2>"$scratch/$renderer.stderr" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "the -$renderer run ended with $status"
    cat "$scratch/$renderer.stderr"
  fi
done
for shot in scene crossfade moved wipe-a wipe-b end; do
  if [ ! -f "$scratch/gpu/$shot.png" ] || [ ! -f "$scratch/fsr/$shot.png" ]; then
    fail "$shot.png was not taken on both renderers"
    continue
  fi
  if ! "$build/velmora-image-diff" -tolerance 2 "$scratch/fsr/$shot.png" "$scratch/gpu/$shot.png" \
    2>"$scratch/$shot.diff"; then
    fail "$shot: the renderers differ: $(cat "$scratch/$shot.diff")"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "renderers: all checks passed"
