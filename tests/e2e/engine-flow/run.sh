#!/usr/bin/env bash
# End-to-end checks of script execution: every folder under games/ is a small game that runs
# headless with its session; the engine's debug messages on standard output and the vars dumps
# the session writes are compared with the files in expected/.
#
# A game folder holds system.ini and its scripts, "frames" (how many frames to run) and,
# optionally, session.txt (whose "vars" lines write into out/) and native/*.c (native modules,
# built when a C compiler is available, else the game is skipped).
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

run_game_folders
finish
