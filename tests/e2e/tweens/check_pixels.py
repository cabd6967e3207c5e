#!/usr/bin/env python3
"""Probes of headless screenshots, with no imaging library: the places the tween formulas put
each box are checked independently of the golden frames.

    check_pixels.py PROBES DIRECTORY

PROBES holds lines "FRAME.png X Y RRGGBB" (the pixel at (X, Y) has that colour; "#" starts a
comment), with picture paths relative to DIRECTORY. Exit status 0 when every probe holds;
otherwise one line per failing probe.
"""
import os
import struct
import sys
import zlib


def decode(path):
    """Width, height and rows of (r, g, b) tuples of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as stream:
        data = stream.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    position, idat, header = 8, b"", None
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: unsupported PNG layout {header}")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - upper_left
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - upper_left))
                best = (left, up, upper_left)[distances.index(min(distances))]
                line[i] = (line[i] + best) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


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
                    pictures[path] = decode(os.path.join(arguments[1], path))[2]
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
