#!/usr/bin/env bash
# End-to-end checks of the start-up configuration: small games are made in the scratch directory
# and run with -print-config; the dumps are compared with the files in expected/.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"
packer=$build/velmora-pack

# Replaces the run's own paths by fixed words so that the dumps compare across machines.
normalise() {
  local game=$1 executable=$2 line
  while IFS= read -r line; do
    line=${line//"$executable"/EXECUTABLE}
    line=${line//"$game"/GAME}
    line=${line//"$scratch"/SCRATCH}
    printf '%s\n' "$line"
  done
}

# check_config NAME GAME_DIR [EXECUTABLE] [EXTRA SWITCHES...]
check_config() {
  local name=$1 game=$2 executable=${3:-$velmora}
  shift 3 || shift $#
  checks=$((checks + 1))
  local actual=$scratch/$name.actual expected=$suite/expected/$name.txt status=0
  "$executable" -game "$game" -print-config "$@" >"$scratch/$name.raw" 2>"$scratch/$name.err" ||
    status=$?
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status"
    cat "$scratch/$name.err"
    return
  fi
  normalise "$game" "$executable" <"$scratch/$name.raw" >"$actual"
  if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$actual" "$expected"
  elif ! diff -u "$expected" "$actual"; then
    fail "$name: -print-config differs from expected/$name.txt"
  fi
}

make_game() {
  mkdir -p "$scratch/$1"
  echo "$scratch/$1"
}

# No system.ini anywhere: every default, saves in the game directory.
game=$(make_game defaults)
check_config defaults "$game"

# A loose system.ini with the edge cases of the reader and the value conversion rules.
game=$(make_game loose)
printf '%s\r\n' 'WIDTH=1024' '; a comment line' '[WINDOWS]' 'WIDTH=640' '[WINDOWS]' \
  '  BOOT = start.iet   ' 'HEIGHT=720' 'SIDECUT=yes' 'FRAMELESS=2' 'RESIZABLE=' \
  'DEBUG_LEVEL=3px' 'SURFACE_CACHE_SIZE=abc' 'CHARSET=utf-8' 'SIDE_PICTURE=' \
  'FONT_CACHE_SIZE=64' 'SCREEN_SAVER_TITLE=\x' 'GAME_ID=loose-game' 'KEY WITHOUT EQUALS' \
  'DEBUG_MODE=1' '[OTHER]' 'WIDTH=1' >"$game/system.ini"
check_config loose "$game"

# An empty BOOT value empties the boot script; a save path below the game directory is made.
game=$(make_game save-below-game)
printf '%s\n' '[WINDOWS]' 'BOOT=' 'SAVEPATH=save\slots' >"$game/system.ini"
check_config save-below-game "$game"
checks=$((checks + 1))
[ -d "$game/save/slots" ] || fail "save-below-game: the save directory was not created"
[ ! -e "$game/save/slots/dummy" ] || fail "save-below-game: the probe file was left behind"

# A save path below a special folder (26: the application data folder, $XDG_CONFIG_HOME).
game=$(make_game save-user-folder)
printf '%s\n' '[WINDOWS]' 'SAVEPATH=Velmora\First' 'SAVEPATH_CSIDL=26' >"$game/system.ini"
check_config save-user-folder "$game"
checks=$((checks + 1))
[ -d "$XDG_CONFIG_HOME/Velmora/First" ] || fail "save-user-folder: directory not created"

# A first positional argument that names a directory is the game directory too.
checks=$((checks + 1))
positional=$("$velmora" "$scratch/loose" -print-config | grep '^GameDataPath=' || true)
[ "$positional" = "GameDataPath=$scratch/loose" ] || fail "positional game directory: $positional"

# Screen-saver mode: a preview request ends silently, a settings request shows the title.
game=$(make_game screen-saver)
printf '%s\n' '[WINDOWS]' 'SCREEN_SAVER=1' 'SCREEN_SAVER_TITLE=No settings here' >"$game/system.ini"
checks=$((checks + 1))
output=$("$velmora" -game "$game" -p 1234 -print-config 2>&1) || fail "screen saver -p: exit code"
[ -z "$output" ] || fail "screen saver -p printed: $output"
checks=$((checks + 1))
output=$("$velmora" -game "$game" -c:1234 -print-config 2>&1 >/dev/null) ||
  fail "screen saver -c:1234: exit code"
[ "$output" = "No settings here" ] || fail "screen saver -c:1234 showed: $output"
check_config screen-saver-run "$game" "$velmora" -s

# A game directory that cannot be written keeps its saves under $XDG_DATA_HOME/velmora/<id>.
game=$(make_game read-only)
printf '%s\n' '[WINDOWS]' 'GAME_ID=read-only-game' >"$game/system.ini"
chmod a-w "$game"
if [ -w "$game" ]; then
  echo "SKIP: read-only game directory (this user can write to any directory)"
else
  check_config read-only "$game"
  checks=$((checks + 1))
  [ -d "$XDG_DATA_HOME/velmora/read-only-game" ] || fail "read-only: save directory not created"
fi
chmod u+w "$game"

# system.ini only inside an archive, then the same with a loose file that takes precedence.
if [ ! -x "$packer" ]; then
  echo "SKIP: archive cases (velmora-pack is not built in $build)"
else
  content=$scratch/archive-content
  mkdir -p "$content"
  printf '%s\r\n' '[WINDOWS]' 'WIDTH=1920' 'HEIGHT=1080' 'BOOT=packed.iet' >"$content/system.ini"
  printf '[exit]\r\n' >"$content/packed.iet"

  for format in pf0 pf1 pf2 pf3; do
    game=$(make_game "archived-$format")
    "$packer" pack -format "$format" "$content" "$game/root.pfs" >/dev/null
    check_config archived "$game"
    checks=$((checks + 1))
    cmp -s <("$velmora" -game "$game" -cat system.ini) "$content/system.ini" ||
      fail "archived-$format: -cat system.ini differs from the packed file"
    checks=$((checks + 1))
    listed=$("$packer" list "$game/root.pfs" | awk '$1 == "system.ini" { print $2, $3 }')
    which=$("$velmora" -game "$game" -which system.ini)
    [ "$which" = "$game/root.pfs $listed" ] || fail "archived-$format: -which gave '$which'"
  done

  # The archive named after the executable comes before root.pfs; a loose file before both.
  game=$(make_game named-archive)
  "$packer" pack "$content" "$game/velmora.pfs" >/dev/null
  mkdir -p "$scratch/other-content"
  printf '%s\n' '[WINDOWS]' 'WIDTH=1' >"$scratch/other-content/system.ini"
  "$packer" pack "$scratch/other-content" "$game/root.pfs" >/dev/null
  check_config named-archive "$game"
  printf '%s\n' '[WINDOWS]' 'BOOT=loose.iet' >"$game/system.ini"
  check_config loose-over-archive "$game"
  checks=$((checks + 1))
  [ "$("$velmora" -game "$game" -which system.ini)" = loose ] || fail "loose-over-archive: -which"

  # An archive standing in for a subdirectory is named by its absolute disk path.
  game=$(make_game subdirectory-archive)
  mkdir -p "$scratch/voice-content/ch01"
  printf 'voice' >"$scratch/voice-content/ch01/a001.ogg"
  "$packer" pack "$scratch/voice-content" "$game/voice.pfs" >/dev/null
  listed=$("$packer" list "$game/voice.pfs" | awk '{ print $2, $3 }')
  for name in 'voice\ch01\a001.ogg' voice/ch01/a001.ogg; do
    checks=$((checks + 1))
    which=$("$velmora" -game "$game" -which "$name")
    [ "$which" = "$game/voice.pfs $listed" ] ||
      fail "subdirectory archive: -which $name gave '$which'"
  done

  # No archive beside the game: the executable itself, with an archive appended, is the pack.
  game=$(make_game appended)
  "$packer" append "$velmora" "$content" "$scratch/velmora-with-game" >/dev/null
  chmod +x "$scratch/velmora-with-game"
  check_config appended "$game" "$scratch/velmora-with-game"
fi

# -cat of a missing file fails with a message.
checks=$((checks + 1))
status=0
"$velmora" -game "$scratch/defaults" -cat missing.iet >/dev/null 2>"$scratch/missing.err" ||
  status=$?
[ "$status" -eq 1 ] && [ -s "$scratch/missing.err" ] || fail "-cat of a missing file"

finish
