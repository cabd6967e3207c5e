#!/usr/bin/env bash
# End-to-end checks of the global and system data: a game sets global, system, temporary and game
# variables and stops; saveg.dat must hold exactly the expected bytes, system.dat exactly the
# system variables of the run, and a second run must read both back. Damaged files are ignored
# at boot and rewritten, and a save directory that cannot be created is reported once per file.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

# run NAME GAME_DIR: runs three frames, dumping the variables at the start of frame FRAME.
run() {
  local name=$1 game=$2 frame=$3 status=0
  printf '%s vars %s\n' "$frame" "$scratch/$name.vars" >"$scratch/$name.session"
  "$velmora" -game "$game" -headless -frames 3 -session "$scratch/$name.session" \
    >"$scratch/$name.log" 2>"$scratch/$name.stderr" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.stderr"
  fi
}

hex() { od -An -tx1 -v "$1"; }

# The bytes an indexed block holds for a text: u32 length, then the bytes.
u32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
  $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
text() {
  local length
  length=$(printf '%b' "$1" | wc -c)
  printf '%b' "$(u32 "$length")"
  printf '%b' "$1"
}

# system.dat as the layout defines it, built from the system variables of a vars dump (which
# lists them in byte order of their names, the order of the file's map): envelope "BOW" 'X'
# version 1000, an index with field 1 at offset 12, the entry count, then name and value texts.
expected_system_data() {
  local lines count name value
  lines=$(grep '^s\.' "$1" || true)
  count=$(printf '%s\n' "$lines" | grep -c . || true)
  printf 'BOWX%b' "$(u32 1000)$(u32 1)$(u32 1)$(u32 12)$(u32 "$count")"
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    name=${line%%=*}
    value=${line#*=}
    text "$name"
    text "$value"
  done <<<"$lines"
}

# --- First run: the files are written ---------------------------------------------------------
cp -R "$suite/game" "$scratch/game"
run first "$scratch/game" 3
hex "$scratch/game/saveg.dat" >"$scratch/saveg.hex"
if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$scratch/saveg.hex" "$suite/expected/saveg.hex"
fi
diff -u "$suite/expected/saveg.hex" "$scratch/saveg.hex" || fail "saveg.dat differs from expected"
expected_system_data "$scratch/first.vars" >"$scratch/system.expected"
hex "$scratch/system.expected" >"$scratch/system.expected.hex"
hex "$scratch/game/system.dat" >"$scratch/system.hex"
diff -u "$scratch/system.expected.hex" "$scratch/system.hex" ||
  fail "system.dat does not hold exactly the run's system variables"
ls "$scratch/game"/*.tmp >/dev/null 2>&1 && fail "a temporary file was left in the save directory"
[ -s "$scratch/first.stderr" ] && fail "first run wrote to standard error: $(cat "$scratch/first.stderr")"

# --- Second run: both files are read at boot ----------------------------------------------------
run second "$scratch/game" 1
grep -E '^(g\.|t\.|f\.|s\.volume=)' "$scratch/second.vars" >"$scratch/second.actual" || true
printf 'g.count=3\ng.name=velmora\ns.volume=700\n' >"$scratch/second.expected"
diff -u "$scratch/second.expected" "$scratch/second.actual" ||
  fail "the second run did not read back exactly the global and system variables"

# --- Damaged files: ignored at boot, rewritten at the end ---------------------------------------
cp -R "$suite/game" "$scratch/damaged"
head -c 30 "$scratch/game/saveg.dat" >"$scratch/damaged/saveg.dat"
printf 'BOWX\xe8\x03\x00\x00\xff\xff\xff\xff' >"$scratch/damaged/system.dat"
run damaged "$scratch/damaged" 1
grep -E '^(g\.|s\.volume=)' "$scratch/damaged.vars" >"$scratch/damaged.actual" || true
[ -s "$scratch/damaged.actual" ] && fail "damaged files were applied: $(cat "$scratch/damaged.actual")"
hex "$scratch/damaged/saveg.dat" >"$scratch/damaged.hex"
diff -u "$suite/expected/saveg.hex" "$scratch/damaged.hex" ||
  fail "a damaged saveg.dat was not replaced by the complete file"

# --- A save directory that cannot be created: reported once per file, play goes on -------------
cp -R "$suite/game" "$scratch/unwritable"
printf 'not a directory\n' >"$scratch/unwritable/blocker"
printf 'SAVEPATH=blocker/saves\n' >>"$scratch/unwritable/system.ini"
run unwritable "$scratch/unwritable" 1
# The stop writes both files (a global variable changed) and closing the window writes them
# again: two attempts each, one report each.
[ "$(grep -c . "$scratch/unwritable.stderr" || true)" -eq 2 ] ||
  fail "expected one report per file, got: $(cat "$scratch/unwritable.stderr")"
grep -q 'saveg\.dat' "$scratch/unwritable.stderr" || fail "saveg.dat failure not reported"
grep -q 'system\.dat' "$scratch/unwritable.stderr" || fail "system.dat failure not reported"

[ "$failures" -eq 0 ] && echo "save-data: global and system data as expected"
[ "$failures" -eq 0 ]
