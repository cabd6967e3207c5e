#!/usr/bin/env bash
# The include graph of src/ keeps to layers.txt; and the checker does fail on an upward include,
# on SDL outside the shell and on a file in no library (a small tree made here shows it).
set -uo pipefail
repository=$1
scratch=$2
checker=$repository/scripts/check_layers.py

status=0
python3 "$checker" "$repository" || status=1

rm -rf "$scratch"
mkdir -p "$scratch/src/low" "$scratch/src/high" "$scratch/src/app/platform/sdl" "$scratch/src/stray"
printf 'low :\nhigh : low\napp : high\n' >"$scratch/layers.txt"
printf '#pragma once\n' >"$scratch/src/low/low.h"
printf '#pragma once\n#include "low/low.h"\n' >"$scratch/src/high/high.h"
printf '#include "high/high.h"\n#include <SDL.h>\n#include <dlfcn.h>\n' >"$scratch/src/low/low.cpp"
printf '#include <SDL.h>\n#include "high/high.h"\n' >"$scratch/src/app/platform/sdl/window.cpp"
printf '\n' >"$scratch/src/stray/stray.cpp"
output=$(python3 "$checker" "$scratch")
if [ $? -ne 1 ]; then
  echo "FAIL: the checker accepted a tree that breaks the layering"
  status=1
fi
expected='src/low/low.cpp:1: low includes "high/high.h" of high, which low does not build on
src/low/low.cpp:2: <SDL.h> outside the shell and SDL platform folders
src/low/low.cpp:3: <dlfcn.h> outside the shell and platform/posix
src/stray/stray.cpp: in no library of layers.txt
4 include(s) break the layering of layers.txt'
if [ "$output" != "$expected" ]; then
  echo "FAIL: the checker reported"
  echo "$output"
  echo "instead of"
  echo "$expected"
  status=1
fi
exit $status
