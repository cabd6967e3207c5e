#!/bin/bash
# Each folder under cases/ is a small game directory: main.iet (and tag.ini when the case needs
# line-tag definitions), the expected `velmora-script dump` output in expected.txt, and a file
# named charset when the script is UTF-8. Every case is dumped as text, then compiled and the
# compiled file dumped again, which must give the same blocks and labels (a compiled script keeps
# no parser messages).
#
#   bash run.sh BUILD_DIR SCRATCH_DIR [--update]   (--update rewrites expected.txt)
set -u
build=$(cd "$1" && pwd)
scratch=$2
update=${3:-}
tool="$build/velmora-script"
suite=$(pwd)
failures=0

rm -rf "$scratch"
mkdir -p "$scratch"

for case_dir in "$suite"/cases/*/; do
  name=$(basename "$case_dir")
  game="$scratch/$name"
  cp -r "$case_dir" "$game"
  charset=()
  if [ -f "$game/charset" ]; then charset=(-charset "$(head -n1 "$game/charset")"); fi

  if ! (cd "$game" && "$tool" "${charset[@]}" dump main.iet > "$scratch/$name.dump"); then
    echo "FAIL $name: dump exited with an error"
    failures=$((failures + 1))
    continue
  fi
  if [ "$update" = "--update" ]; then
    cp "$scratch/$name.dump" "$case_dir/expected.txt"
  elif ! diff -u "$case_dir/expected.txt" "$scratch/$name.dump"; then
    echo "FAIL $name: dump differs"
    failures=$((failures + 1))
  fi

  # The compiled form loads back with the same blocks and labels.
  if ! (cd "$game" && "$tool" "${charset[@]}" compile main.iet main.vsb 2> /dev/null &&
        "$tool" "${charset[@]}" dump main.vsb > "$scratch/$name.compiled.dump"); then
    echo "FAIL $name: compile exited with an error"
    failures=$((failures + 1))
    continue
  fi
  if ! diff -u <(grep -v '^M ' "$scratch/$name.dump") "$scratch/$name.compiled.dump"; then
    echo "FAIL $name: compiled script differs"
    failures=$((failures + 1))
  fi
done

# Scripts and tag.ini are served from the pack archive when no loose file exists.
if [ -x "$build/velmora-pack" ]; then
  packed="$scratch/packed"
  mkdir -p "$packed"
  if ! "$build/velmora-pack" pack "$suite/cases/linetags_with_ini" "$packed/root.pfs" > /dev/null ||
     ! (cd "$packed" && "$tool" dump main.iet | diff -u "$suite/cases/linetags_with_ini/expected.txt" -); then
    echo "FAIL: script and tag.ini from root.pfs"
    failures=$((failures + 1))
  fi
else
  echo "skipped the pack archive case: $build/velmora-pack is not built"
fi

# A script name without its extension is found with ".iet" added, as the engine's loader does.
if ! (cd "$scratch/blocks" && "$tool" dump main | cmp -s - "$scratch/blocks.dump"); then
  echo "FAIL: main without .iet"
  failures=$((failures + 1))
fi
# A missing script is an error.
if (cd "$scratch/blocks" && "$tool" dump missing.iet > /dev/null 2>&1); then
  echo "FAIL: a missing script was not reported"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all script cases passed"
