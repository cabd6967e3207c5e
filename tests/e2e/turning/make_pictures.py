#!/usr/bin/env python3
"""Writes the pictures of the turning-sprites game into the directory given as the only
argument: bg.png (1280 x 720 opaque colour ramps) and s0.png, s1.png, s2.png (400 x 600 with
soft alpha: an ellipse that is opaque inside and fades to transparent over its outer 40 pixels,
with colours that change across it). Only the standard library is used."""
import math
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width: int, height: int, colour_type: int, rows) -> bytes:
    data = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 6))
            + chunk(b"IEND", b""))


def background_rows():
    for y in range(720):
        yield bytes(v for x in range(1280) for v in (x // 5, y // 3, 64))


def sprite_rows(index: int):
    width, height = 400, 600
    for y in range(height):
        dy = (y + 0.5 - height / 2) / (height / 2)
        row = bytearray()
        for x in range(width):
            dx = (x + 0.5 - width / 2) / (width / 2)
            inside = (1.0 - math.sqrt(dx * dx + dy * dy)) * 250.0
            alpha = int(min(max(inside / 40.0, 0.0), 1.0) * 255)
            row += bytes(((128 + index * 40) % 256, (x * 3 // 5) % 256, (index * 70 + y // 5) % 256,
                          alpha))
        yield bytes(row)


def main() -> None:
    out = Path(sys.argv[1])
    out.joinpath("bg.png").write_bytes(png(1280, 720, 2, background_rows()))
    for index in range(3):
        out.joinpath(f"s{index}.png").write_bytes(png(400, 600, 6, sprite_rows(index)))


if __name__ == "__main__":
    main()
