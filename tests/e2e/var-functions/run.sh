#!/usr/bin/env bash
# End-to-end checks of the var tag's system functions and the file tag: the game in game/ is
# copied to the scratch directory and run headless; its game variables (the vars dump without the
# machine-dependent system variables) and its script messages are compared with expected/.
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
# date and file times are local times: fix the zone so the dumps compare on every machine.
export TZ=UTC

cp -R "$suite/game" "$scratch/game"
printf '3 vars %s\n' "$scratch/vars.txt" >"$scratch/session.txt"

status=0
"$velmora" -game "$scratch/game" -headless -frames 4 -session "$scratch/session.txt" \
  >"$scratch/log.txt" 2>"$scratch/stderr.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: exit code $status"
  cat "$scratch/stderr.txt"
  exit 1
fi
# Only the game's own variables: system variables hold paths and the build date.
grep -v '^s\.' "$scratch/vars.txt" >"$scratch/vars.actual" || true

if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$scratch/vars.actual" "$suite/expected/vars.txt"
  cp "$scratch/log.txt" "$suite/expected/log.txt"
  exit 0
fi
failures=0
if ! diff -u "$suite/expected/vars.txt" "$scratch/vars.actual"; then
  echo "FAIL: variables differ from expected/vars.txt"
  failures=$((failures + 1))
fi
if ! diff -u "$suite/expected/log.txt" "$scratch/log.txt"; then
  echo "FAIL: messages differ from expected/log.txt"
  failures=$((failures + 1))
fi
if grep -q 0123456789abcdefghij "$scratch/log.txt" "$scratch/stderr.txt"; then
  echo "FAIL: the hmac_sha1_base64 key reached the messages"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "var-functions: variables and messages as expected"
[ "$failures" -eq 0 ]
