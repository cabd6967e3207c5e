#!/usr/bin/env python3
"""Probes of headless screenshots, with no imaging library: the places the tween formulas put
each box are checked independently of the golden frames.

    check_pixels.py PROBES DIRECTORY

PROBES holds lines "FRAME.png X Y RRGGBB" (the pixel at (X, Y) has that colour; "#" starts a
comment), with picture paths relative to DIRECTORY. Exit status 0 when every probe holds;
otherwise one line per failing probe.
"""
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402


def decode(path):
    """Rows of (r, g, b) tuples of a colour PNG."""
    width, _, step, rows = read_png(path)
    if step < 3:
        raise ValueError(f"{path}: not a colour picture")
    return [[tuple(row[x * step:x * step + 3]) for x in range(width)] for row in rows]


def main(arguments):
    if len(arguments) != 2:
        print(__doc__)
        return 2
    pictures, failures = {}, 0
    with open(arguments[0], encoding="utf-8") as probes:
        for line in probes:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            path, x, y, colour = fields[0], int(fields[1]), int(fields[2]), fields[3]
            if path not in pictures:
                try:
                    pictures[path] = decode(os.path.join(arguments[1], path))
                except (OSError, ValueError) as error:
                    pictures[path] = None
                    print(f"{path}: {error}")
            rows = pictures[path]
            actual = rows[y][x] if rows is not None else None
            if actual != tuple(bytes.fromhex(colour)):
                shown = bytes(actual).hex() if actual is not None else "unreadable"
                print(f"{path}: pixel ({x}, {y}) is {shown}, expected {colour}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
