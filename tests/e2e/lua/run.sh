#!/usr/bin/env bash
# End-to-end checks of the Lua bridge: the game in game/ runs headless; its game variables (the
# vars dump without the machine-dependent system variables) and its script messages are compared
# with expected/.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

cp -R "$suite/game" "$scratch/game"
printf '4 vars %s\n' "$scratch/vars.txt" >"$scratch/session.txt"

status=0
"$velmora" -game "$scratch/game" -headless -frames 5 -session "$scratch/session.txt" \
  >"$scratch/log.txt" 2>"$scratch/stderr.txt" || status=$?
checks=$((checks + 1))
if [ "$status" -ne 0 ]; then
  fail "exit code $status"
  cat "$scratch/stderr.txt"
fi
grep -v '^s\.' "$scratch/vars.txt" >"$scratch/vars.actual" || true
compare "$scratch/vars.actual" vars.txt
compare "$scratch/log.txt" log.txt
finish
