#!/usr/bin/env bash
# End-to-end checks of the game window under a virtual X server of its own: a deterministic
# window run repeats a headless run frame for frame (variables and pictures); the window's size,
# full screen, fixed aspect, key roles, clicks and the close key are driven with real X input
# events through xdotool and read back from the window system and from vars dumps.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi

build=$(cd "$1" && pwd)
scratch=$2
velmora=$build/velmora
demo=$(cd ../../../demo && pwd)

rm -rf "$scratch"
mkdir -p "$scratch/out"
scratch=$(cd "$scratch" && pwd)
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/xdg-config XDG_DATA_HOME=$scratch/xdg-data
unset XDG_CACHE_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

command -v xdotool >/dev/null 2>&1 || {
  echo "FAIL: xdotool is not installed (scripts/install-deps.sh installs it)"
  exit 1
}

# Every run here opens an SDL window, which loads Mesa's OpenGL driver; on some machines the
# driver keeps a buffer for the life of the process whose frame-pointer-less stack no suppression
# can name. Leaks are checked by the headless suites, which run the same engine.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A server on a free display number, which Xvfb writes to descriptor 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
running=()
cleanup() {
  for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || {
  echo "FAIL: Xvfb did not start"
  cat "$scratch/xvfb.log"
  exit 1
}
export DISPLAY=":$(head -n1 "$scratch/display")"
# The pointer rests in a corner, outside every window, until a check moves it.
xdotool mousemove 0 0

# make_game NAME INI_LINES SCRIPT: a game directory with a UTF-8 script.
make_game() {
  mkdir -p "$scratch/$1"
  printf '[WINDOWS]\nCHARSET=utf-8\n%b' "$2" >"$scratch/$1/system.ini"
  printf '%s\n' "$3" >"$scratch/$1/main.iet"
}

# The build date and the game's directory differ between the runs; the rest of a dump must not.
normalise() {
  grep -v '^s\.builddate=' "$1" | sed -e 's|/same-headless|/same|g' -e 's|/same-window|/same|g'
}

# --- A deterministic window repeats the headless run. -------------------------------------------
# Layers, a tween and a click wait; the session clicks, dumps the variables and takes pictures.
# Each run gets its own copy of the game, as the first run's system data would mark the text
# read for the second.
same_script='[caption data="velmora-e2e-same"]
[lyc id=bg file=bg_day]
[lyc id=bg.orb file=orb left=40 top=40]
[trans type=0]
[lytween id=bg.orb param=left from=40 to=200 time=500]
[var name=t.state data=waiting]
[var system=random name=t.r]
@
[var name=t.state data=clicked]
[wait time=100000]'
for side in headless window; do
  make_game "same-$side" 'WIDTH=320\nHEIGHT=240\n' "$same_script"
  cp "$demo/bg_day.png" "$demo/orb.png" "$scratch/same-$side/"
done
cat >"$scratch/same.session" <<'SESSION'
12 shot out/SIDE-12.png
20 click 100 100
22 vars out/SIDE-22.txt
30 shot out/SIDE-30.png
31 quit
SESSION
sed 's/SIDE/headless/' "$scratch/same.session" >"$scratch/headless.session"
sed 's/SIDE/window/' "$scratch/same.session" >"$scratch/window.session"
(cd "$scratch" && "$velmora" -game same-headless -headless -frames 40 -session headless.session \
  >headless.out 2>headless.err) || fail "headless run: exit code $?"
status=0
(cd "$scratch" && timeout 60 "$velmora" -game same-window -deterministic -session window.session \
  >window.out 2>window.err) || status=$?
[ "$status" -eq 0 ] || {
  fail "deterministic window run: exit code $status"
  cat "$scratch/window.err"
}
[ -f "$scratch/same-window/system.dat" ] || fail "the window run did not write the system data on quit"
if [ -f "$scratch/out/window-22.txt" ] && [ -f "$scratch/out/headless-22.txt" ]; then
  grep -q '^t.state=clicked$' "$scratch/out/window-22.txt" || fail "the session's click did not reach the window run"
  diff -u <(normalise "$scratch/out/headless-22.txt") <(normalise "$scratch/out/window-22.txt") ||
    fail "the variables of the deterministic window run differ from the headless run"
else
  fail "a vars dump is missing"
fi
for frame in 12 30; do
  cmp -s "$scratch/out/headless-$frame.png" "$scratch/out/window-$frame.png" ||
    fail "frame $frame of the window run differs from the headless run"
done

# --- Helpers for runs on the wall clock, driven with X events. ----------------------------------
# start NAME GAME [SWITCHES...]: runs the game in the background with a session that dumps the
# variables to out/NAME.txt every ten frames for at most 100 seconds.
start() {
  local name=$1 game=$2
  shift 2
  seq 10 10 6000 | sed "s|\$| vars out/$name.txt|" >"$scratch/$name.session"
  # Further actions of the run, when the check wrote any to NAME.extra.
  if [ -f "$scratch/$name.extra" ]; then
    cat "$scratch/$name.extra" >>"$scratch/$name.session"
    sort -n -s -k1,1 "$scratch/$name.session" -o "$scratch/$name.session"
  fi
  (cd "$scratch" && exec "$velmora" -game "$game" -frames 6000 -session "$name.session" "$@" \
    >"$name.out" 2>"$name.err") &
  pid=$!
  running+=("$pid")
}

# window_of TITLE: the id of the visible window with that title, once the game has set it.
window_of() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}

# wait_for FILE PATTERN: waits up to 20 seconds until a line of FILE matches PATTERN.
wait_for() {
  for _ in $(seq 200); do
    grep -q -- "$2" "$scratch/$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# size_of WINDOW: the window's client size as WIDTHxHEIGHT.
size_of() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "${WIDTH}x${HEIGHT}"
}

# wait_size WINDOW SIZE: waits up to 10 seconds for the window to take that size.
wait_size() {
  for _ in $(seq 100); do
    [ "$(size_of "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# finish NAME: closes the window with Alt+F4 and checks that the run ends with exit code 0.
finish() {
  local name=$1 status=0
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || {
    fail "$name: exit code $status after Alt+F4"
    cat "$scratch/$name.err"
  }
}

# --- Key roles: a real Enter and a wheel step end click waits, in a deterministic run as well. --
make_game keys 'WIDTH=320\nHEIGHT=240\n' '[caption data="velmora-e2e-keys"]
[var name=t.step data=0]
@
[var name=t.step data=1]
@
[var name=t.step data=2]
[wait time=100000]'
start keys keys -deterministic
if wid=$(window_of velmora-e2e-keys) && [ -n "$wid" ]; then
  timeout 5 xdotool windowfocus --sync "$wid" || true
  wait_for out/keys.txt '^t.step=0$' || fail "keys: the game did not reach its first click wait"
  xdotool key --clearmodifiers Return
  wait_for out/keys.txt '^t.step=1$' || fail "keys: Enter did not end the click wait"
  # A wheel step down belongs to the same role; it reaches the window under the pointer.
  xdotool mousemove --window "$wid" 10 10 click 5
  wait_for out/keys.txt '^t.step=2$' || fail "keys: the wheel did not end the click wait"
  finish keys
  [ -f "$scratch/keys/system.dat" ] || fail "keys: closing did not write the system data"
else
  fail "keys: no window appeared"
  cat "$scratch/keys.err"
fi

# --- Clicks: only a click inside the client area ends a click wait. -----------------------------
start clicks keys
if wid=$(window_of velmora-e2e-keys) && [ -n "$wid" ]; then
  wait_for out/clicks.txt '^t.step=0$' || fail "clicks: the game did not reach its first click wait"
  xdotool mousemove 5 5 click 1
  sleep 0.5
  wait_for out/clicks.txt '^t.step=0$' && ! grep -q '^t.step=1$' "$scratch/out/clicks.txt" ||
    fail "clicks: a click outside the window ended the click wait"
  xdotool mousemove --window "$wid" 160 120 click 1
  wait_for out/clicks.txt '^t.step=1$' || fail "clicks: a click inside the window did not end the wait"
  finish clicks
else
  fail "clicks: no window appeared"
fi

# --- Size: a game larger than the desktop gets the largest window of its aspect. ----------------
make_game large 'WIDTH=1280\nHEIGHT=720\n' '[caption data="velmora-e2e-large"]
[wait time=100000]'
start large large
if wid=$(window_of velmora-e2e-large) && [ -n "$wid" ]; then
  wait_size "$wid" 1024x576 || fail "large: the window is $(size_of "$wid"), expected 1024x576"
  finish large
else
  fail "large: no window appeared"
fi

# --- Full screen: exec fullscreen, then Alt+Enter back; the fullscreen function follows. -------
make_game full 'WIDTH=320\nHEIGHT=240\n' '[caption data="velmora-e2e-full"]
[var system=fullscreen name=t.before]
[exec command=fullscreen]
*loop
[var system=fullscreen name=t.full]
[wait time=50]
[jump label=loop]'
start full full
if wid=$(window_of velmora-e2e-full) && [ -n "$wid" ]; then
  wait_size "$wid" 1024x768 || fail "full: the window is $(size_of "$wid") in full screen"
  wait_for out/full.txt '^t.full=1$' || fail "full: the fullscreen function does not say 1"
  grep -q '^t.before=0$' "$scratch/out/full.txt" || fail "full: the window did not start windowed"
  timeout 5 xdotool windowfocus --sync "$wid" || true
  xdotool key --clearmodifiers alt+Return
  wait_size "$wid" 320x240 || fail "full: Alt+Enter left the window at $(size_of "$wid")"
  wait_for out/full.txt '^t.full=0$' || fail "full: the fullscreen function does not say 0"
  finish full
else
  fail "full: no window appeared"
fi

# --- Fixed aspect: a resize keeps the game's aspect. --------------------------------------------
make_game aspect 'WIDTH=320\nHEIGHT=240\nRESIZABLE=1\nFIXED_ASPECT_RATIO=1\n' \
  '[caption data="velmora-e2e-aspect"]
[wait time=100000]'
start aspect aspect
if wid=$(window_of velmora-e2e-aspect) && [ -n "$wid" ]; then
  xdotool windowsize "$wid" 640 300
  wait_size "$wid" 640x480 || fail "aspect: a 640 wide resize gave $(size_of "$wid"), expected 640x480"
  finish aspect
else
  fail "aspect: no window appeared"
fi

# --- Letterbox: a resized window shows the game scaled into it between two bars, the same
# picture a headless run of that size draws. -----------------------------------------------------
make_game boxed 'WIDTH=320\nHEIGHT=240\nRESIZABLE=1\n' '[caption data="velmora-e2e-boxed"]
[lyc id=bg file=bg_day]
[lyc id=bg.orb file=orb left=40 top=40]
[trans type=0]
[wait time=100000]'
cp "$demo/bg_day.png" "$demo/orb.png" "$scratch/boxed/"
printf '%s\n' "5 shot out/boxed-headless.png" >"$scratch/boxed-headless.session"
(cd "$scratch" && "$velmora" -game boxed -headless -frames 6 -size 640x240 \
  -session boxed-headless.session >boxed-headless.out 2>&1) || fail "boxed: headless run failed"
seq 10 10 6000 | sed 's|$| shot out/boxed-window.png|' >"$scratch/boxed.extra"
start boxed boxed
# png_size FILE: the width and height in a PNG's header, as WIDTHxHEIGHT.
png_size() {
  od -An -tu1 -j16 -N8 "$1" 2>/dev/null |
    awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
if wid=$(window_of velmora-e2e-boxed) && [ -n "$wid" ]; then
  xdotool windowsize "$wid" 640 240
  wait_size "$wid" 640x240 || fail "boxed: the window did not take 640x240"
  for _ in $(seq 100); do
    [ "$(png_size "$scratch/out/boxed-window.png")" = 640x240 ] && break
    sleep 0.1
  done
  # A shot is rewritten every ten frames; one taken while it is being written is tried again.
  same_picture=no
  for _ in $(seq 50); do
    if cmp -s "$scratch/out/boxed-headless.png" "$scratch/out/boxed-window.png"; then
      same_picture=yes
      break
    fi
    sleep 0.1
  done
  [ "$same_picture" = yes ] ||
    fail "boxed: the resized window's picture differs from a headless run at 640x240"
  finish boxed
else
  fail "boxed: no window appeared"
fi

# --- The mouse tag moves the pointer to a game position; in a window twice the game's size the
# client position is twice as far in. ------------------------------------------------------------
make_game pointer 'WIDTH=320\nHEIGHT=240\n' '[caption data="velmora-e2e-pointer"]
[wait time=300]
[mouse left=100 top=50]
[wait time=100000]'
start pointer pointer -size 640x480
if wid=$(window_of velmora-e2e-pointer) && [ -n "$wid" ]; then
  eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y)=')"
  expected="$((X + 200)),$((Y + 100))"
  moved=no
  for _ in $(seq 100); do
    eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
    if [ "$X,$Y" = "$expected" ]; then
      moved=yes
      break
    fi
    sleep 0.1
  done
  [ "$moved" = yes ] || fail "pointer: the pointer is at $X,$Y, expected $expected"
  finish pointer
else
  fail "pointer: no window appeared"
fi

# --- Screen-saver mode: the first pointer position is only remembered; moving away ends. --------
# (Showing the window may itself report the pointer once; that report is the one remembered.)
make_game saver 'WIDTH=320\nHEIGHT=240\nSCREEN_SAVER=1\n' '[caption data="velmora-e2e-saver"]
[wait time=100000]'
start saver saver -s
if wid=$(window_of velmora-e2e-saver) && [ -n "$wid" ]; then
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "saver: the run ended before the pointer moved"
  xdotool mousemove --window "$wid" 100 100 || true
  sleep 0.2
  xdotool mousemove --window "$wid" 150 150 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  if kill -0 "$pid" 2>/dev/null; then
    fail "saver: moving the pointer did not end the run"
  else
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "saver: exit code $status"
  fi
else
  fail "saver: no window appeared"
fi

# --- A termination signal closes the window like the close button would. -----------------------
start signal keys
if wid=$(window_of velmora-e2e-keys) && [ -n "$wid" ]; then
  rm -f "$scratch/keys/system.dat"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "signal: exit code $status"
  [ -f "$scratch/keys/system.dat" ] || fail "signal: closing did not write the system data"
else
  fail "signal: no window appeared"
fi

# --- Without a display the run says so and ends with its own exit code. -------------------------
status=0
(cd "$scratch" && env -u DISPLAY "$velmora" -game keys >nodisplay.out 2>nodisplay.err) || status=$?
[ "$status" -eq 3 ] || fail "no display: exit code $status, expected 3"
grep -q -- "-headless" "$scratch/nodisplay.err" || fail "no display: the message does not point to -headless"

if [ "$failures" -eq 0 ]; then
  echo "window checks passed"
else
  echo "$failures window checks failed"
  exit 1
fi
