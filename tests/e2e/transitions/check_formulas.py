#!/usr/bin/env python3
"""Recomputes the suite's crossfade and rule shots of the plain run from the blending formulas
and compares every pixel: the old scene (red with a blue square, or green), the new scene, the
overlay opacity or the rule threshold of the tween at that frame, the rule picture scaled with
the 16.16 walk, the mask of the soft band, and normal blending onto the screen.

  check_formulas.py SHOT_DIRECTORY     exit 0 when every shot matches
"""
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402

WIDTH, HEIGHT = 64, 48
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
SQUARE = (16, 12, 32, 24)  # the blue square of the second scene: left, top, width, height


def frame_time(n):
    return 1000 + n * 1000 // 60


def tween_value(frame, first_update, start, end, duration):
    """A linear tween registered by a tag, started by its first update."""
    elapsed = frame_time(frame) - frame_time(first_update)
    if elapsed >= duration:
        return end
    return math.trunc(start + elapsed * ((end - start) / duration))


def mix(a, b, f):
    return (a * (256 - f) + b * f) >> 8


def scaled_rule():
    source = [[x * 255 // 31 for x in range(32)] for _ in range(24)]
    step_x, step_y = 32 * 65535 // WIDTH, 24 * 65535 // HEIGHT
    rows = []
    for j in range(HEIGHT):
        py = j * step_y
        y0 = min(py >> 16, 23)
        y1, fy = min(y0 + 1, 23), (py >> 8) & 0xFF
        row = []
        for i in range(WIDTH):
            px = i * step_x
            x0 = min(px >> 16, 31)
            x1, fx = min(x0 + 1, 31), (px >> 8) & 0xFF
            row.append(mix(mix(source[y0][x0], source[y0][x1], fx),
                           mix(source[y1][x0], source[y1][x1], fx), fy))
        rows.append(row)
    return rows


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def mask(rule, threshold, vague):
    low, high = threshold - vague, threshold + vague
    if rule <= low:
        return 255
    if rule >= high:
        return 0
    return math.trunc(single((high - rule) * single(256.0 / single(2.0 * vague))))


def with_square(x, y):
    left, top, width, height = SQUARE
    return BLUE if left <= x < left + width and top <= y < top + height else RED


def crossfade(opacity):
    def pixel(x, y):
        # The new scene fades in over the red one the screen showed before.
        new = with_square(x, y)
        return tuple(d + ((((opacity * (s - d)) >> 8) * 255) >> 8) for d, s in zip(RED, new))
    return pixel


def wipe(old_scene, new, threshold, vague, rule):
    def pixel(x, y):
        coverage = (255 * (mask(rule[y][x], threshold, vague) + 1)) >> 8
        return tuple(d + (((s - d) * coverage) >> 8) for d, s in zip(old_scene(x, y), new))
    return pixel


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    shots = Path(argv[1])
    rule = scaled_rule()
    cases = {
        # The crossfade's tween is registered in frame 2 and updated first in frame 3.
        "crossfade-4.png": crossfade(tween_value(4, 3, 0, 255, 100)),
        "crossfade-6.png": crossfade(tween_value(6, 3, 0, 255, 100)),
        # The soft wipe is registered in frame 9, the hard one in frame 22.
        "rule-11.png": wipe(with_square, GREEN, tween_value(11, 10, -64, 319, 200), 64, rule),
        "rule-16.png": wipe(with_square, GREEN, tween_value(16, 10, -64, 319, 200), 64, rule),
        "hard-26.png": wipe(lambda x, y: GREEN, YELLOW, tween_value(26, 23, 0, 255, 100), 0,
                            rule),
    }
    failures = 0
    for name, expected in cases.items():
        width, height, step, rows = read_png(shots / name)
        wrong = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                 if tuple(rows[y][x * step:x * step + 3]) != expected(x, y)]
        if (width, height) != (WIDTH, HEIGHT) or wrong:
            failures += 1
            where = f", first at {wrong[0]}" if wrong else ""
            print(f"FAIL: {name}: {len(wrong)} pixels differ from the formulas{where}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
