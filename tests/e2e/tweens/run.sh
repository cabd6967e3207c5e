#!/usr/bin/env bash
# End-to-end checks of tweens: every folder under games/ is a small game that runs headless with
# its session. The engine's debug messages and the vars dumps are compared with expected/; the
# screenshots are compared pixel by pixel with the golden frames in expected/ and probed where
# the tween formulas put each box (games/<name>/probes: "PNG X Y RRGGBB" per line), so a golden
# rewritten by mistake still has to agree with the formulas.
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
unset XDG_CACHE_HOME

failures=0
checks=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

normalise() {
  sed -e '/^s\.builddate=/d' -e "s|$scratch|SCRATCH|g" "$1"
}

compare() {
  local actual=$1 expected=$suite/expected/$2
  checks=$((checks + 1))
  if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    normalise "$actual" >"$expected"
  elif [ ! -f "$expected" ]; then
    fail "expected/$2 is missing"
  elif ! diff -u "$expected" <(normalise "$actual"); then
    fail "$2 differs"
  fi
}

compare_frame() {
  local actual=$1 expected=$suite/expected/$2
  checks=$((checks + 1))
  if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$actual" "$expected"
  elif [ ! -f "$expected" ]; then
    fail "expected/$2 is missing"
  elif ! "$diff_image" "$expected" "$actual"; then
    fail "$2 differs"
  fi
}

for source in "$suite"/games/*/; do
  name=$(basename "$source")
  game=$scratch/$name
  cp -r "$source" "$game"
  frames=$(cat "$game/frames")
  mkdir -p "$scratch/out/$name"
  status=0
  (cd "$scratch" && "$velmora" -game "$name" -headless -frames "$frames" \
    -session "$name/session.txt" >"$name.out" 2>"$name.err") || status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
  fi
  compare "$scratch/$name.out" "$name.out"
  while read -r frame action path; do
    case $action in
    vars | shot) ;;
    *) continue ;;
    esac
    if [ ! -f "$scratch/$path" ]; then
      checks=$((checks + 1))
      fail "$name: $path was not written"
    elif [ "$action" = vars ]; then
      compare "$scratch/$path" "$name-$frame.vars"
    else
      compare_frame "$scratch/$path" "$name-$frame.png"
    fi
  done <"$game/session.txt"
  if [ -f "$game/probes" ]; then
    checks=$((checks + 1))
    python3 "$suite/check_pixels.py" "$game/probes" "$scratch" || fail "$name: probes"
  fi
done

echo "$checks checks, $failures failures"
[ "$failures" -eq 0 ]
