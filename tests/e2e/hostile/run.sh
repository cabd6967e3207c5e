#!/usr/bin/env bash
# End-to-end checks of hostile scripts: every folder under games/ is a small game that once
# crashed the engine, hung it or made it take memory without bound (a layer id 10,000 groups
# deep, the widest soft edge of a rule transition, a macro calling itself without a wait, a
# text doubled in a loop, implode of an array whose size says 2^31 - 1, temporary save files
# left by a killed process). Each runs headless under the limits; its messages and vars dump
# are compared with expected/, and the script must reach its end.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

after_game() {
  local name=$1 game=$2
  checks=$((checks + 1))
  grep -qs '^f.done=1$' "$scratch/out/$name/end.vars" || fail "$name: the script did not reach its end"
  # The wipe ended on the new, white scene.
  if [ "$name" = widest-soft-edge ]; then check_pixel out/$name/end.png 32 24 ffffff; fi
  if [ "$name" = stale-temporary-files ]; then
    checks=$((checks + 1))
    if compgen -G "$game/save/*.tmp" >/dev/null; then
      fail "$name: temporary files were left: $(ls "$game/save")"
    fi
  fi
}

run_game_folders
finish
