#!/usr/bin/env python3
"""Writes game/rule.png, the rule picture of the transition suite: an 8-bit greyscale PNG of
32 x 24 whose value grows from 0 at the left edge to 255 at the right edge (column x holds
x * 255 // 31), so a rule transition wipes from left to right. It is half the logical screen in
each direction, so the engine scales it first. Only the standard library is used."""
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 32, 24


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main() -> None:
    row = bytes([0]) + bytes(x * 255 // (WIDTH - 1) for x in range(WIDTH))
    pixels = zlib.compress(row * HEIGHT, 9)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 0, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")
    (Path(__file__).parent / "game" / "rule.png").write_bytes(png)


if __name__ == "__main__":
    main()
