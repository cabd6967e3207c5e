#!/usr/bin/env bash
# End-to-end checks of headless runs: small games are made in the scratch directory and run with
# -headless; their vars dumps are compared with the files in expected/, and the run's exit code,
# standard error and saved files are checked.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

# make_game NAME SCRIPT: a game directory with a default system.ini and main.iet.
make_game() {
  mkdir -p "$scratch/$1"
  printf '%s\n' '[WINDOWS]' >"$scratch/$1/system.ini"
  printf '%s\n' "$2" >"$scratch/$1/main.iet"
}

# run NAME [SWITCHES...]: runs velmora in the scratch directory, so that relative paths of the
# command line and the session file are taken from there. Output goes to NAME.out / NAME.err.
run() {
  local name=$1
  shift
  local status=0
  (cd "$scratch" && "$velmora" "$@" >"$name.out" 2>"$name.err") || status=$?
  return $status
}

# check_dump FILE EXPECTED_NAME
check_dump() {
  checks=$((checks + 1))
  local file=$scratch/$1 expected=$suite/expected/$2
  if [ ! -f "$file" ]; then
    fail "$1 was not written"
    return
  fi
  if [ "${VELMORA_UPDATE_GOLDENS:-}" = 1 ]; then
    normalise "$file" >"$expected"
  elif ! diff -u "$expected" <(normalise "$file"); then
    fail "$1 differs from expected/$2"
  fi
}

check_absent() {
  checks=$((checks + 1))
  [ ! -e "$scratch/$1" ] || fail "$1 should not exist: $2"
}

check_exit() {
  checks=$((checks + 1))
  [ "$2" -eq "$3" ] || {
    fail "$1: exit code $2, expected $3"
    cat "$scratch/$1.err" || true
  }
}

# stderr_has NAME TEXT
stderr_has() {
  checks=$((checks + 1))
  grep -qF -- "$2" "$scratch/$1.err" || {
    fail "$1: standard error lacks '$2'"
    cat "$scratch/$1.err"
  }
}

# --- A timed wait, a click wait, and the end of the script. -----------------------------------
# Frame n runs at 1000 + floor(n * 1000 / 60) ms. Frame 1 (1016 ms) waits until after 1116 ms,
# which frame 8 (1133 ms) is; frame 8 stops at "@". The click of frame 10 (1166 ms) ends that
# wait; the 50 ms wait lasts until frame 14 (1233 ms), which exits. A vars dump at frame n shows
# the state after frame n - 1.
make_game waits '[var name=counter data=1]
[var name=t.text data="あ\z"]
[wait time=100]
[var name=counter data=2]
@
[var name=counter data=3]
[var system=random name=r]
[wait time=50]
[exit]'
mkdir -p "$scratch/out"
cat >"$scratch/waits.session" <<'SESSION'
# Dumps around each wait; paths are relative to where velmora was started.
8 vars out/waits-8.txt
9 vars out/waits-9.txt
10 click 10 10
11 vars out/waits-11.txt
12 shot out/waits-12.png
14 vars out/waits-14.txt
15 vars out/waits-15.txt
SESSION
status=0
run waits -game waits -headless -frames 100 -session waits.session || status=$?
check_exit waits "$status" 0
check_dump out/waits-8.txt waits-8.txt
check_dump out/waits-9.txt waits-9.txt
check_dump out/waits-11.txt waits-11.txt
check_dump out/waits-14.txt waits-14.txt
check_absent out/waits-15.txt "the engine finished in frame 14"
checks=$((checks + 1))
[ -s "$scratch/out/waits-12.png" ] || fail "waits: the shot of frame 12 was not saved"
checks=$((checks + 1))
[ -f "$scratch/waits/system.dat" ] && [ -f "$scratch/waits/saveg.dat" ] ||
  fail "waits: the finished state did not write the global and system data"

# --- The seed: 5489 unless -seed says otherwise; the same seed repeats the run. ---------------
for seed in 1 1 2; do
  printf '%s\n' "10 click 10 10" "11 vars out/seed.txt" >"$scratch/seed.session"
  run seed -game waits -headless -frames 12 -session seed.session -seed "$seed" || true
  grep '^r=' "$scratch/out/seed.txt" >>"$scratch/seeds.txt"
done
checks=$((checks + 1))
mapfile -t seeds <"$scratch/seeds.txt"
[ "${seeds[0]}" = "${seeds[1]}" ] && [ "${seeds[0]}" != "${seeds[2]}" ] &&
  [ "${seeds[0]}" != "r=47964" ] || fail "seeds: ${seeds[*]}"

# --- quit, and the end of -frames, close like a destroyed window. ------------------------------
make_game forever '[var name=g.visits data=1]
[wait time=100000]'
cat >"$scratch/quit.session" <<'SESSION'
5 vars out/quit-5.txt
5 quit
5 vars out/quit-5-after.txt
6 vars out/quit-6.txt
SESSION
status=0
run quit -game forever -headless -frames 100 -session quit.session || status=$?
check_exit quit "$status" 0
check_dump out/quit-5.txt quit-5.txt
check_absent out/quit-5-after.txt "quit ends the run before the rest of its frame"
check_absent out/quit-6.txt "quit ended the run in frame 5"
checks=$((checks + 1))
[ -f "$scratch/forever/system.dat" ] && [ -f "$scratch/forever/saveg.dat" ] ||
  fail "quit: closing did not write the global and system data"

rm -f "$scratch/forever/system.dat" "$scratch/forever/saveg.dat"
status=0
run frames -game forever -headless -frames 3 || status=$?
check_exit frames "$status" 0
checks=$((checks + 1))
[ -f "$scratch/forever/system.dat" ] || fail "-frames: closing did not write the system data"

# --- A wheel step advances a click wait once, not every frame. --------------------------------
two_waits='@
[var name=a data=1]
@
[var name=a data=2]
[wait time=100000]'
make_game wheel "$two_waits"
cat >"$scratch/wheel.session" <<'SESSION'
3 wheel down
9 vars out/wheel-9.txt
SESSION
run wheel -game wheel -headless -frames 10 -session wheel.session || true
check_dump out/wheel-9.txt wheel-9.txt

# --- Keys: Enter taps the decide role; a key held past the repeat delay advances only once. ----
make_game keys '@
[var name=a data=1]
@
[var name=a data=2]
@
[var name=a data=3]
[wait time=100000]'
cat >"$scratch/keys.session" <<'SESSION'
3 key 0x0D
5 down 13
49 vars out/keys-49.txt
SESSION
run keys -game keys -headless -frames 50 -session keys.session || true
check_dump out/keys-49.txt keys-49.txt

# --- Bad session lines are reported with their line and skipped; the rest runs. ---------------
cat >"$scratch/bad.session" <<'SESSION'
1 key 0x100
2 jump
3 wheel down
0 vars out/bad-0.txt
9 vars out/bad-9.txt
SESSION
make_game bad "$two_waits"
run bad -game bad -headless -frames 10 -session bad.session || true
stderr_has bad "bad.session:1: "
stderr_has bad "bad.session:2: "
stderr_has bad "bad.session:4: "
check_dump out/bad-9.txt bad-9.txt
check_absent out/bad-0.txt "frame 0 does not exist"

# --- Start-up failures. ------------------------------------------------------------------------
mkdir -p "$scratch/no-script"
printf '%s\n' '[WINDOWS]' >"$scratch/no-script/system.ini"
status=0
run no-script -game no-script -headless -frames 5 || status=$?
check_exit no-script "$status" 0
stderr_has no-script "起動エラー"

for switches in "-headless" "-headless -frames x" "-headless -frames 1 -seed -1" \
  "-headless -frames 1 -size 640" "-headless -frames 1 -session missing.session"; do
  status=0
  # shellcheck disable=SC2086
  run switches -game waits $switches || status=$?
  check_exit switches "$status" 1
  checks=$((checks + 1))
  [ -s "$scratch/switches.err" ] || fail "'$switches' gave no message"
done

finish
