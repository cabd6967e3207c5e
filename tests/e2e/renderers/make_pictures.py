#!/usr/bin/env python3
"""Writes the pictures of the renderers suite into the directory given as the only argument:
bg.png (160 x 120 opaque colour ramps), sprite.png (40 x 30 with alpha that runs from 0 to 255
and colours in every channel), mask.png (40 x 30 greyscale, for the sprite) and rule.png
(80 x 60 greyscale diagonal ramp, scaled up to the screen by the engine). Only the standard
library is used."""
import struct
import sys
import zlib
from pathlib import Path


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width: int, height: int, colour_type: int, pixel) -> bytes:
    rows = b"".join(
        bytes([0]) + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main() -> None:
    out = Path(sys.argv[1])
    out.joinpath("bg.png").write_bytes(
        png(160, 120, 2, lambda x, y: (x * 255 // 159, y * 2 % 256, (x * 3 + y * 5) % 256)))
    out.joinpath("sprite.png").write_bytes(
        png(40, 30, 6, lambda x, y: ((255 - x * 6) % 256, y * 8 % 256, (x * 37) % 256,
                                     (x + y) * 4 % 256)))
    out.joinpath("mask.png").write_bytes(png(40, 30, 0, lambda x, y: ((x * 9 + y * 3) % 256,)))
    out.joinpath("rule.png").write_bytes(png(80, 60, 0, lambda x, y: ((x + y) * 255 // 138,)))


if __name__ == "__main__":
    main()
