#!/usr/bin/env bash
# End-to-end checks of tweens: every folder under games/ is a small game that runs headless with
# its session. The engine's debug messages and the vars dumps are compared with expected/; the
# screenshots are compared pixel by pixel with the golden frames in expected/ and probed where
# the tween formulas put each box (games/<name>/probes: "PNG X Y RRGGBB" per line), so a golden
# rewritten by mistake still has to agree with the formulas.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

# The pixel probes: where the tween formulas put each box.
after_game() {
  if [ -f "$2/probes" ]; then
    checks=$((checks + 1))
    python3 "$suite/check_pixels.py" "$2/probes" "$scratch" || fail "$1: probes"
  fi
}

run_game_folders
finish
