#!/usr/bin/env bash
# End-to-end checks of script execution: every folder under games/ is a small game that runs
# headless with its session; the engine's debug messages on standard output and the vars dumps
# the session writes are compared with the files in expected/.
#
# A game folder holds system.ini and its scripts, "frames" (how many frames to run) and,
# optionally, session.txt (whose "vars" lines write into out/) and native/*.c (native modules,
# built when a C compiler is available, else the game is skipped).
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$2
suite=$(pwd)
velmora=$build/velmora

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

# The build date and the machine's paths differ between runs; nothing else may.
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

for source in "$suite"/games/*/; do
  name=$(basename "$source")
  game=$scratch/$name
  cp -r "$source" "$game"
  if compgen -G "$game/native/*.c" >/dev/null; then
    if ! command -v cc >/dev/null; then
      echo "SKIP: $name needs a C compiler for its native modules"
      continue
    fi
    for module in "$game"/native/*.c; do
      cc -shared -fPIC -o "$game/$(basename "$module" .c).so" "$module"
    done
  fi
  frames=$(cat "$game/frames")
  session=()
  [ -f "$game/session.txt" ] && session=(-session "$name/session.txt")
  mkdir -p "$scratch/out/$name"
  status=0
  (cd "$scratch" && "$velmora" -game "$name" -headless -frames "$frames" "${session[@]}" \
    >"$name.out" 2>"$name.err") || status=$?
  checks=$((checks + 1))
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
  fi
  compare "$scratch/$name.out" "$name.out"
  if [ -f "$game/session.txt" ]; then
    while read -r frame action path; do
      [ "$action" = vars ] || continue
      if [ -f "$scratch/$path" ]; then
        compare "$scratch/$path" "$name-$frame.vars"
      else
        checks=$((checks + 1))
        fail "$name: $path was not written"
      fi
    done <"$game/session.txt"
  fi
done

echo "$checks checks, $failures failures"
[ "$failures" -eq 0 ]
