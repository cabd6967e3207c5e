#!/usr/bin/env bash
# End-to-end checks of the HTTP tags: games under games/ fetch from and post to a local server
# (server.py, on ports it chooses; "@PORT@" and "@CLOSED@" in main.iet become its port and a
# port where nobody listens) and their vars dumps are compared with expected/.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR  (VELMORA_UPDATE_GOLDENS=1 rewrites expected/)
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

python3 "$suite/server.py" "$scratch/ports" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -f "$scratch/ports" ] && break
  sleep 0.1
done
read -r port closed <"$scratch/ports"

for source in "$suite"/games/*/; do
  name=$(basename "$source")
  game=$scratch/$name
  cp -r "$source" "$game"
  sed -i -e "s/@PORT@/$port/g" -e "s/@CLOSED@/$closed/g" "$game/main.iet"
  mkdir -p "$scratch/out/$name"
  checks=$((checks + 1))
  if ! (cd "$scratch" && "$velmora" -game "$name" -headless -frames "$(cat "$game/frames")" \
    -session "$name/session.txt" >"$name.out" 2>"$name.err"); then
    fail "$name: the run failed"
    cat "$scratch/$name.err"
  fi
  while read -r frame action path; do
    [ "$action" = vars ] && compare "$scratch/$path" "$name-$frame.vars"
  done <"$game/session.txt"
done
finish
