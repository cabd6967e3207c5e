#!/usr/bin/env bash
# End-to-end checks of pack archives: archives written by velmora-pack in every format are read
# by the engine through `velmora -cat` and `-which`, with patch archives, subdirectory archives,
# loose files, both path separators, and an archive appended to a copy of the engine itself.
# Also checks velmora-pack's own commands (list, its errors, its progress output).
#
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR   (run from this folder; stops at the first mismatch)
set -u

if [ $# -ne 2 ]; then
  echo "usage: bash run.sh BUILD_DIR SCRATCH_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
velmora=$build/velmora
pack=$build/velmora-pack
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch" || exit 2
scratch=$(cd "$scratch" && pwd)

for program in "$velmora" "$pack"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built" >&2; exit 1; }
done

checks=0
context=""
fail() {
  echo "FAIL${context:+ [$context]}: $*" >&2
  exit 1
}
pass() { checks=$((checks + 1)); }

# --- Fixture helpers ----------------------------------------------------------------------------

# put DIR NAME TEXT: writes TEXT (printf escapes allowed) to DIR/NAME, creating folders.
put() {
  mkdir -p "$(dirname "$1/$2")"
  printf "$3" > "$1/$2"
}

# A file holding every byte value once, so that no byte is translated or lost on the way.
all_bytes() {
  local i
  for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done
}

# run_pack ARGS...: velmora-pack must succeed and, for these small jobs, print nothing on stderr.
run_pack() {
  "$pack" "$@" 2> "$scratch/pack.err" || fail "velmora-pack $* failed: $(cat "$scratch/pack.err")"
  [ -s "$scratch/pack.err" ] && fail "velmora-pack $* wrote to stderr: $(cat "$scratch/pack.err")"
  pass
}

# --- Engine checks -------------------------------------------------------------------------------

# Runs the engine (or a copy of it, $engine) with -game GAME and the switch; output in $scratch.
engine=$velmora
run_engine() {
  "$engine" -game "$1" "$2" "$3" > "$scratch/out" 2> "$scratch/err"
}

# expect_cat GAME NAME SOURCE: the game file NAME has exactly the bytes of the file SOURCE.
expect_cat() {
  run_engine "$1" -cat "$2" || fail "-cat $2 exited $? ($(cat "$scratch/err"))"
  cmp -s "$scratch/out" "$3" || fail "-cat $2 does not give the bytes of $3"
  pass
}

# expect_missing GAME NAME: -cat NAME exits 1 with a message and no output.
expect_missing() {
  run_engine "$1" -cat "$2"
  local status=$?
  [ $status -eq 1 ] || fail "-cat $2 of a missing file exited $status, not 1"
  [ -s "$scratch/err" ] || fail "-cat $2 of a missing file printed no message"
  [ -s "$scratch/out" ] && fail "-cat $2 of a missing file wrote to stdout"
  pass
}

# expect_loose GAME NAME: -which names a loose file.
expect_loose() {
  run_engine "$1" -which "$2" || fail "-which $2 exited $? ($(cat "$scratch/err"))"
  [ "$(cat "$scratch/out")" = "loose" ] || fail "-which $2 printed '$(cat "$scratch/out")', not 'loose'"
  pass
}

# expect_which GAME NAME ARCHIVE SOURCE: -which names ARCHIVE (relative to GAME, or absolute),
# the size of SOURCE, and an offset at which ARCHIVE really holds the bytes of SOURCE.
expect_which() {
  run_engine "$1" -which "$2" || fail "-which $2 exited $? ($(cat "$scratch/err"))"
  local line path offset size rest
  line=$(cat "$scratch/out")
  size=${line##* }
  rest=${line% *}
  offset=${rest##* }
  path=${rest% *}
  [[ $offset =~ ^[0-9]+$ && $size =~ ^[0-9]+$ && $path != "$rest" ]] ||
    fail "-which $2 printed '$line', not '<archive> <offset> <size>'"
  local actual expected
  actual=$(cd "$1" && realpath -m -- "$path")
  expected=$(cd "$1" && realpath -m -- "$3")
  [ "$actual" = "$expected" ] || fail "-which $2 names archive '$path', expected $3"
  [ "$size" -eq "$(stat -c %s "$4")" ] || fail "-which $2 gives size $size, $4 has $(stat -c %s "$4")"
  tail -c +$((offset + 1)) "$actual" | head -c "$size" > "$scratch/entry"
  cmp -s "$scratch/entry" "$4" || fail "-which $2: bytes at offset $offset of $3 differ from $4"
  pass
}

# --- The four formats ----------------------------------------------------------------------------

all_bytes > "$scratch/bytes.bin"

for format in pf0 pf1 pf2 pf3; do
  context=$format
  base=$scratch/$format

  # Sources: the main archive, its patches 002 and 005, and the files of subdirectory archives.
  src=$base/src
  put "$src/root" a.txt 'a from root.pfs\n'
  put "$src/root" bg/room.png '\x89PNG\r\n\x1a\n room'
  put "$src/root" shadowed.txt 'archive copy\n'
  put "$src/root" "音声/ボイス.txt" 'utf-8 name\n'
  put "$src/root" voice/ch01/a000.ogg 'a000 from root.pfs'
  cp "$scratch/bytes.bin" "$src/root/bytes.bin"
  put "$src/p002" a.txt 'a from root.pfs.002\n'
  put "$src/p002" b.txt 'b from root.pfs.002\n'
  put "$src/p005" a.txt 'a from root.pfs.005\n'
  put "$src/voice" ch01/a001.ogg 'a001 from voice.pfs'
  put "$src/voice" ch01/a002.ogg 'a002 from voice.pfs'
  put "$src/voice.001" ch01/a002.ogg 'a002 from voice.pfs.001'
  put "$src/ch01" a001.ogg 'a001 from voice/ch01.pfs (hidden by voice.pfs)'
  put "$src/ch01" a003.ogg 'a003 from voice/ch01.pfs'
  put "$src/ch01" a004.ogg 'a004 from voice/ch01.pfs'
  put "$src/ch01.000" a004.ogg 'a004 from voice/ch01.pfs.000'

  game=$base/game
  mkdir -p "$game/voice"
  run_pack pack -format "$format" "$src/root" "$game/root.pfs"
  run_pack pack -format "$format" "$src/p002" "$game/root.pfs.002"
  run_pack pack -format "$format" "$src/p005" "$game/root.pfs.005"
  run_pack pack -format "$format" "$src/voice" "$game/voice.pfs"
  run_pack pack -format "$format" "$src/voice.001" "$game/voice.pfs.001"
  run_pack pack -format "$format" "$src/ch01" "$game/voice/ch01.pfs"
  run_pack pack -format "$format" "$src/ch01.000" "$game/voice/ch01.pfs.000"
  put "$game" shadowed.txt 'loose copy\n'

  # Bytes and places of main-archive entries, both separators, raw UTF-8 names.
  expect_cat "$game" bytes.bin "$src/root/bytes.bin"
  expect_which "$game" bytes.bin root.pfs "$src/root/bytes.bin"
  expect_cat "$game" bg/room.png "$src/root/bg/room.png"
  expect_cat "$game" 'bg\room.png' "$src/root/bg/room.png"
  expect_which "$game" bg/room.png root.pfs "$src/root/bg/room.png"
  expect_which "$game" 'bg\room.png' root.pfs "$src/root/bg/room.png"
  expect_cat "$game" "音声/ボイス.txt" "$src/root/音声/ボイス.txt"

  # Patch layering: the highest-numbered patch wins; a patch adds names the main archive lacks.
  expect_cat "$game" a.txt "$src/p005/a.txt"
  expect_which "$game" a.txt root.pfs.005 "$src/p005/a.txt"
  expect_cat "$game" b.txt "$src/p002/b.txt"
  expect_which "$game" b.txt root.pfs.002 "$src/p002/b.txt"

  # velmora-pack's own reader agrees with the engine on where entries are.
  run_engine "$game" -which b.txt
  listed=$("$pack" list "$game/root.pfs.002") || fail "velmora-pack list root.pfs.002 failed"
  which=$(cat "$scratch/out")
  grep -q -F -x "b.txt ${which#* }" <<< "$listed" ||
    fail "velmora-pack list does not show 'b.txt ${which#* }' as -which does"
  pass

  # A loose file beats the archive.
  expect_cat "$game" shadowed.txt "$game/shadowed.txt"
  expect_loose "$game" shadowed.txt

  # Missing names, and archive names differing only in case, exit 1.
  expect_missing "$game" missing.txt
  expect_missing "$game" A.TXT
  expect_missing "$game" voice/ch01/a009.ogg

  # Subdirectory archives, tried after the main archive: voice.pfs (entry ch01\a001.ogg) before
  # voice/ch01.pfs (entry a001.ogg), each with its own patch series.
  expect_which "$game" voice/ch01/a000.ogg root.pfs "$src/root/voice/ch01/a000.ogg"
  expect_cat "$game" voice/ch01/a001.ogg "$src/voice/ch01/a001.ogg"
  expect_which "$game" 'voice\ch01\a001.ogg' voice.pfs "$src/voice/ch01/a001.ogg"
  expect_cat "$game" voice/ch01/a002.ogg "$src/voice.001/ch01/a002.ogg"
  expect_which "$game" voice/ch01/a002.ogg voice.pfs.001 "$src/voice.001/ch01/a002.ogg"
  expect_cat "$game" voice/ch01/a003.ogg "$src/ch01/a003.ogg"
  expect_which "$game" voice/ch01/a003.ogg voice/ch01.pfs "$src/ch01/a003.ogg"
  expect_cat "$game" 'voice\ch01\a004.ogg' "$src/ch01.000/a004.ogg"
  expect_which "$game" voice/ch01/a004.ogg voice/ch01.pfs.000 "$src/ch01.000/a004.ogg"

  # An archive appended to a copy of the engine: found when the copy runs and the game folder
  # has neither <stem>.pfs nor root.pfs. Built from a folder, and re-packed from an archive.
  mkdir -p "$base/bin" "$base/bare"
  copy=$base/bin/mygame
  run_pack append -format "$format" "$velmora" "$src/root" "$copy"
  [ -x "$copy" ] || fail "the appended copy is not executable"
  engine=$copy
  expect_cat "$base/bare" bytes.bin "$src/root/bytes.bin"
  expect_which "$base/bare" bytes.bin "$copy" "$src/root/bytes.bin"
  expect_cat "$base/bare" a.txt "$src/root/a.txt"
  expect_missing "$base/bare" b.txt

  # The pack path order: <stem>.pfs in the game folder first, then root.pfs, then the executable.
  stem_game=$base/stem
  mkdir -p "$stem_game"
  run_pack pack -format "$format" "$src/p005" "$stem_game/mygame.pfs"
  run_pack pack -format "$format" "$src/p002" "$stem_game/root.pfs"
  expect_which "$stem_game" a.txt mygame.pfs "$src/p005/a.txt"
  rm "$stem_game/mygame.pfs"
  expect_which "$stem_game" a.txt root.pfs "$src/p002/a.txt"
  rm "$stem_game/root.pfs"
  expect_which "$stem_game" a.txt "$copy" "$src/root/a.txt"

  # Re-packing an existing archive moves its entries: offsets must be rebased to the new file.
  repacked=$base/bin/repacked
  run_pack append "$velmora" "$game/root.pfs.002" "$repacked"
  engine=$repacked
  expect_cat "$base/bare" b.txt "$src/p002/b.txt"
  expect_which "$base/bare" b.txt "$repacked" "$src/p002/b.txt"
  "$pack" list "$repacked" > "$scratch/listed" || fail "velmora-pack list of the appended copy failed"
  "$pack" list "$game/root.pfs.002" | cut -d' ' -f1 > "$scratch/names"
  cut -d' ' -f1 "$scratch/listed" | cmp -s - "$scratch/names" ||
    fail "the re-packed copy does not hold the archive's entries"
  pass
  engine=$velmora

  # An archive appended to an MZ file and used as root.pfs: the start comes from the last 4
  # bytes when offset 28 holds 0; a non-zero value there is replaced by the packer.
  for mz_value in '\0\0\0\0' '\x40\0\0\0'; do
    mz_game=$base/mz
    rm -rf "$mz_game"
    mkdir -p "$mz_game"
    { printf 'MZ'; head -c 26 /dev/zero; printf "$mz_value"; head -c 96 /dev/zero; } > "$base/stub.exe"
    run_pack append -format "$format" "$base/stub.exe" "$src/p002" "$mz_game/root.pfs"
    expect_cat "$mz_game" b.txt "$src/p002/b.txt"
    expect_which "$mz_game" b.txt root.pfs "$src/p002/b.txt"
  done
done
context=""

# --- velmora-pack by itself ----------------------------------------------------------------------

# list prints entries in index order (byte order of the names) with file positions and sizes.
golden=$scratch/golden
put "$golden" a.txt 'hello\n'
put "$golden" bg/room.png 'png'
put "$golden" empty ''
put "$golden" B.txt 'B'
declare -A expected_list=(
  [pf0]=$'B.txt 1079 1\na.txt 1080 6\nbg\\room.png 1086 3\nempty 1089 0'
  [pf1]=$'B.txt 89 1\na.txt 90 6\nbg\\room.png 96 3\nempty 99 0'
  [pf2]=$'B.txt 137 1\na.txt 138 6\nbg\\room.png 144 3\nempty 147 0'
  [pf3]=$'B.txt 137 1\na.txt 138 6\nbg\\room.png 144 3\nempty 147 0'
)
for format in pf0 pf1 pf2 pf3; do
  run_pack pack -format "$format" "$golden" "$scratch/golden.$format"
  listed=$("$pack" list "$scratch/golden.$format") || fail "velmora-pack list golden.$format failed"
  [ "$listed" = "${expected_list[$format]}" ] ||
    fail "velmora-pack list golden.$format printed:"$'\n'"$listed"$'\n'"expected:"$'\n'"${expected_list[$format]}"
  pass
done

# The default format is pf3, and its index is the pf2 index scrambled with the configured key.
run_pack pack "$golden" "$scratch/golden.default"
cmp -s "$scratch/golden.default" "$scratch/golden.pf3" || fail "pack without -format is not pf3"
key=$(sed -n 's/^VELMORA_PF3_KEY:STRING=//p' "$build/CMakeCache.txt")
[[ $key =~ ^[0-9a-fA-F]{40}$ ]] || fail "no VELMORA_PF3_KEY in $build/CMakeCache.txt"
read -r -a plain < <(tail -c +8 "$scratch/golden.pf2" | head -c 130 | od -An -v -tu1 | tr '\n' ' ')
read -r -a scrambled < <(tail -c +8 "$scratch/golden.pf3" | head -c 130 | od -An -v -tu1 | tr '\n' ' ')
for i in "${!plain[@]}"; do
  key_byte=$((16#${key:$(((i % 20) * 2)):2}))
  [ $((plain[i] ^ key_byte)) -eq "${scrambled[i]}" ] ||
    fail "pf3 index byte $i is not the pf2 byte xor key byte $((i % 20))"
done
pass

# A pf0 name holds at most 259 bytes: such a name is read whole, a longer one is refused.
long=$scratch/long
long_dir=$(printf 'd%.0s' $(seq 200))
put "$long" "$long_dir/$(printf 'f%.0s' $(seq 58))" 'longest pf0 name\n'
run_pack pack -format pf0 "$long" "$long/../long.pfs"
mkdir -p "$scratch/long-game"
mv "$scratch/long.pfs" "$scratch/long-game/root.pfs"
expect_cat "$scratch/long-game" "$long_dir/$(printf 'f%.0s' $(seq 58))" \
  "$long/$long_dir/$(printf 'f%.0s' $(seq 58))"
put "$long" "$long_dir/$(printf 'g%.0s' $(seq 59))" 'one byte too long\n'
"$pack" pack -format pf0 "$long" "$scratch/too-long.pfs" 2> "$scratch/pack.err" &&
  fail "velmora-pack packed a 260-byte name as pf0"
grep -q "259" "$scratch/pack.err" || fail "no clear message for a 260-byte pf0 name: $(cat "$scratch/pack.err")"
[ -e "$scratch/too-long.pfs" ] && fail "a failed pack left its output behind"
ls "$scratch" | grep -q '^too-long.pfs' && fail "a failed pack left a temporary file behind"
pass

# Errors are reported with exit status 1 and a message.
expect_tool_error() {
  "$pack" "$@" > /dev/null 2> "$scratch/pack.err"
  local status=$?
  [ $status -eq 1 ] || fail "velmora-pack $* exited $status, not 1"
  grep -q '^velmora-pack: ' "$scratch/pack.err" || fail "velmora-pack $* gave no message"
  pass
}
expect_tool_error pack "$scratch/no-such-folder" "$scratch/out.pfs"
expect_tool_error pack -format pf9 "$golden" "$scratch/out.pfs"
expect_tool_error list "$golden/a.txt"
expect_tool_error list "$scratch/no-such-archive"
expect_tool_error frobnicate
expect_tool_error pack "$golden"
head -c 40 "$scratch/golden.pf2" > "$scratch/truncated.pf2"
expect_tool_error list "$scratch/truncated.pf2"
"$pack" --help | grep -q '^usage: velmora-pack pack' || fail "velmora-pack --help shows no usage"
pass

# A long job shows progress on stderr; the archive is still complete.
many=$scratch/many
mkdir -p "$many/files"
for i in $(seq -w 0 1199); do printf '%s' "$i" > "$many/files/$i.txt"; done
"$pack" pack -format pf1 "$many/files" "$many/root.pfs" 2> "$scratch/pack.err" ||
  fail "packing 1200 files failed: $(cat "$scratch/pack.err")"
grep -q 'of 1200 files' "$scratch/pack.err" || fail "no progress shown for 1200 files"
[ "$("$pack" list "$many/root.pfs" | wc -l)" -eq 1200 ] || fail "the 1200-file archive lacks entries"
expect_cat "$many" 1199.txt "$many/files/1199.txt"
expect_which "$many" 0000.txt root.pfs "$many/files/0000.txt"

echo "archives: $checks checks passed"
