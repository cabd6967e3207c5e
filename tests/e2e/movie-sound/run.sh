#!/usr/bin/env bash
# End-to-end check of a movie's sound: run.sh makes movie.avi with velmora-video-gen (10 frames
# at 10 a second, a 440 Hz sine at a quarter of full scale as 22050 Hz PCM), the game plays it
# headless with -audio-out, and the WAV file must hold the tone while the movie plays and
# silence once it has ended.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

if ! command -v python3 >/dev/null; then
  echo "FAIL: python3 is needed to read the WAV file"
  exit 1
fi

cp -R "$suite/game" "$scratch/game"
"$build/velmora-video-gen" movie "$scratch/game/movie.avi" -size 16x12 -tone 440 \
  ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000 ff0000
echo "150 vars $scratch/vars.txt" >"$scratch/session.txt"

status=0
"$velmora" -game "$scratch/game" -headless -frames 150 -session "$scratch/session.txt" \
  -audio-out "$scratch/mix.wav" >"$scratch/run.log" 2>"$scratch/run.stderr" || status=$?
checks=$((checks + 1))
if [ "$status" -ne 0 ] || [ -s "$scratch/run.stderr" ]; then
  fail "exit code $status or output on standard error"
  cat "$scratch/run.stderr"
fi
checks=$((checks + 1))
grep -q '^f\.moviedone=1$' "$scratch/vars.txt" || fail "the movie did not end"

# The loudest sample of each stretch of the mix (seconds): the tone peaks near 8192 on both
# sides while the movie plays, without a gap (no quiet run longer than a zero crossing); after
# its end nothing is heard.
checks=$((checks + 1))
python3 - "$scratch/mix.wav" <<'PY' || fail "the movie's sound in the mix"
import struct, sys, wave
with wave.open(sys.argv[1]) as f:
    assert f.getframerate() == 44100 and f.getnchannels() == 2 and f.getsampwidth() == 2
    data = f.readframes(f.getnframes())
samples = struct.unpack("<%dh" % (len(data) // 2), data)
def peak(start, end):
    return max(abs(s) for s in samples[int(start * 44100) * 2:int(end * 44100) * 2])
ok = True
for start, end, low, high in [(0.3, 0.9, 7000, 8300), (1.6, 2.4, 0, 0)]:
    value = peak(start, end)
    if not low <= value <= high:
        print("peak %d between %.1f s and %.1f s, expected %d to %d" % (value, start, end, low, high))
        ok = False
quiet = longest = 0
for s in samples[int(0.3 * 44100) * 2:int(0.9 * 44100) * 2:2]:
    quiet = quiet + 1 if abs(s) < 200 else 0
    longest = max(longest, quiet)
if longest > 4:
    print("a gap of %d samples in the tone" % longest)
    ok = False
sys.exit(0 if ok else 1)
PY

finish
