#!/usr/bin/env bash
# End-to-end checks of the var tag's system functions and the file tag: the game in game/ is
# copied to the scratch directory and run headless; its game variables (the vars dump without the
# machine-dependent system variables) and its script messages are compared with expected/.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"
# date and file times are local times: fix the zone so the dumps compare on every machine.
export TZ=UTC

cp -R "$suite/game" "$scratch/game"
printf '3 vars %s\n' "$scratch/vars.txt" >"$scratch/session.txt"

status=0
"$velmora" -game "$scratch/game" -headless -frames 4 -session "$scratch/session.txt" \
  >"$scratch/log.txt" 2>"$scratch/stderr.txt" || status=$?
checks=$((checks + 1))
if [ "$status" -ne 0 ]; then
  fail "exit code $status"
  cat "$scratch/stderr.txt"
fi
# Only the game's own variables: system variables hold paths and the build date.
grep -v '^s\.' "$scratch/vars.txt" >"$scratch/vars.actual" || true
compare "$scratch/vars.actual" vars.txt
compare "$scratch/log.txt" log.txt
checks=$((checks + 1))
if grep -q 0123456789abcdefghij "$scratch/log.txt" "$scratch/stderr.txt"; then
  fail "the hmac_sha1_base64 key reached the messages"
fi
finish
