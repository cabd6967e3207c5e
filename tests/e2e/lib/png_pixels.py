#!/usr/bin/env python3
"""Reads the 8-bit, non-interlaced PNG files the engine writes (greyscale, RGB, RGBA) with the
standard library only, for the end-to-end suites.

  png_pixels.py same A.png B.png      exit 0 when both hold the same size and pixels
  png_pixels.py at FILE.png X Y       prints the pixel as RRGGBB (or GG for greyscale)
  png_pixels.py size FILE.png         prints WIDTHxHEIGHT
  png_pixels.py digest FILE.png       prints WIDTHxHEIGHT and the SHA-256 of the pixel rows, a
                                      short golden for pictures too large to keep whole
"""
import hashlib
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 6: 4}


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise ValueError(f"{path}: unsupported PNG layout")
    step = CHANNELS[colour]
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind != 0 else 0):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def main(argv):
    if len(argv) == 4 and argv[1] == "same":
        return 0 if read_png(argv[2]) == read_png(argv[3]) else 1
    if len(argv) == 5 and argv[1] == "at":
        width, height, step, rows = read_png(argv[2])
        x, y = int(argv[3]), int(argv[4])
        print(rows[y][x * step:x * step + min(step, 3)].hex())
        return 0
    if len(argv) == 3 and argv[1] == "size":
        width, height, _, _ = read_png(argv[2])
        print(f"{width}x{height}")
        return 0
    if len(argv) == 3 and argv[1] == "digest":
        width, height, _, rows = read_png(argv[2])
        print(f"{width}x{height} {hashlib.sha256(b''.join(rows)).hexdigest()}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
