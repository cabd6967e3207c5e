# Shared set-up and checks of the end-to-end suites. Every run.sh starts with
#
#   source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"
#
# and is called as `bash run.sh BUILD_DIR SCRATCH_DIR` from its own folder. This sets `build`,
# `suite`, `scratch` (emptied, absolute), `lib` (this folder), the programs `velmora` and
# `diff_image`, keeps the home and XDG folders inside the scratch directory so that no run
# touches the real ones, and gives the checks below. VELMORA_UPDATE_GOLDENS=1 makes every comparison rewrite its golden instead.
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$2
suite=$(pwd)
lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
velmora=$build/velmora
diff_image=$build/velmora-image-diff

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/xdg-config XDG_DATA_HOME=$scratch/xdg-data
unset XDG_CACHE_HOME

failures=0
checks=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

updating_goldens() {
  [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]
}

# The build date and the machine's paths differ between runs; nothing else may.
normalise() {
  sed -e '/^s\.builddate=/d' -e "s|$scratch|SCRATCH|g" "$1"
}

# compare ACTUAL_FILE GOLDEN_NAME: a text file, normalised, against expected/GOLDEN_NAME.
compare() {
  local actual=$1 expected=$suite/expected/$2
  checks=$((checks + 1))
  if updating_goldens; then
    normalise "$actual" >"$expected"
  elif [ ! -f "$expected" ]; then
    fail "expected/$2 is missing"
  elif ! diff -u "$expected" <(normalise "$actual"); then
    fail "$2 differs"
  fi
}

# compare_image ACTUAL_PNG GOLDEN_NAME: pixel-exact against expected/GOLDEN_NAME.
compare_image() {
  local actual=$1 expected=$suite/expected/$2
  checks=$((checks + 1))
  if updating_goldens; then
    cp "$actual" "$expected"
  elif [ ! -f "$expected" ]; then
    fail "expected/$2 is missing"
  elif ! "$diff_image" "$expected" "$actual"; then
    fail "$2 differs"
  fi
}

# check_pixel FILE X Y RRGGBB: the pixel at X, Y of FILE (a PNG, relative to the scratch
# directory) as png_pixels.py prints it, against a value worked out from the formulas. A check
# that cannot look fails: without python3 (or with an unreadable file) nothing was compared.
check_pixel() {
  local got
  checks=$((checks + 1))
  if ! command -v python3 >/dev/null; then
    fail "$1 at $2,$3: python3 is needed to read the pixel"
    return
  fi
  if ! got=$(python3 "$lib/png_pixels.py" at "$scratch/$1" "$2" "$3"); then
    fail "$1 at $2,$3 could not be read"
    return
  fi
  [ "$got" = "$4" ] || fail "$1 at $2,$3 is $got, expected $4"
}

# run_game_folders: every folder under games/ is a small game with system.ini, its scripts,
# "frames" (how many frames to run) and optionally session.txt (whose vars and shot lines write
# under out/<game>/, relative to the scratch directory) and native/*.c (native modules, built
# when a C compiler is available, else the game is skipped). The messages on standard output,
# the vars dumps and the screenshots are compared with expected/<game>.out,
# expected/<game>-<frame>.vars and expected/<game>-<frame>.png. A suite may define
# `after_game NAME GAME_DIR` for checks of its own.
run_game_folders() {
  local source name game frames status frame action path
  for source in "$suite"/games/*/; do
    name=$(basename "$source")
    game=$scratch/$name
    cp -r "$source" "$game"
    if compgen -G "$game/native/*.c" >/dev/null; then
      if ! command -v cc >/dev/null; then
        echo "SKIP: $name needs a C compiler for its native modules"
        continue
      fi
      for module in "$game"/native/*.c; do
        cc -shared -fPIC -o "$game/$(basename "$module" .c).so" "$module"
      done
    fi
    frames=$(cat "$game/frames")
    local session=()
    [ -f "$game/session.txt" ] && session=(-session "$name/session.txt")
    mkdir -p "$scratch/out/$name"
    status=0
    (cd "$scratch" && "$velmora" -game "$name" -headless -frames "$frames" "${session[@]}" \
      >"$name.out" 2>"$name.err") || status=$?
    checks=$((checks + 1))
    if [ "$status" -ne 0 ]; then
      fail "$name: exit code $status"
      cat "$scratch/$name.err"
    fi
    compare "$scratch/$name.out" "$name.out"
    if [ -f "$game/session.txt" ]; then
      while read -r frame action path; do
        case $action in
        vars | shot) ;;
        *) continue ;;
        esac
        if [ ! -f "$scratch/$path" ]; then
          checks=$((checks + 1))
          fail "$name: $path was not written"
        elif [ "$action" = vars ]; then
          compare "$scratch/$path" "$name-$frame.vars"
        else
          compare_image "$scratch/$path" "$name-$frame.png"
        fi
      done <"$game/session.txt"
    fi
    if declare -F after_game >/dev/null; then after_game "$name" "$game"; fi
  done
}

# finish: the summary line and the suite's exit status.
finish() {
  echo "$checks checks, $failures failures"
  [ "$failures" -eq 0 ]
}
