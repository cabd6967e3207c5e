#!/usr/bin/env python3
"""Writes a pre-rendered .rft font whose glyphs have known sizes, for tests and the demo.

Every one-byte character is SIZE/2 pixels wide and every two-byte character SIZE pixels wide;
all are SIZE pixels high. A glyph is an 8-bit coverage PNG: a one-pixel frame with the bits of
its code drawn as a row of dots in the middle, so that a screenshot shows which cell is which.

The file holds the printable ASCII characters and every other character found in the texts
given with --chars-from (decoded with --encoding).

  make-rft.py OUT.rft --size 16 [--variant rft1|rft3] [--encoding sjis|utf-8]
              [--chars-from FILE ...]

rft1 indexes Shift_JIS codes; rft3 with --encoding utf-8 indexes UTF-16 codes and carries the
settings entry that says so.
"""
import argparse
import struct
import sys
import zlib

RFT1_RANGES = [(0x21, 0x7E), (0xA1, 0xDF), (0x8140, 0x9FFC), (0xE040, 0xEAA4), (0xF040, 0xF9FC)]
RFT3_UTF8_RANGES = [(0x00, 0x00), (0x21, 0x7E), (0x80, 0xD7FF), (0xE000, 0xFFFF)]
RFT3_SJIS_RANGES = [(0x00, 0x00)] + RFT1_RANGES


def png_gray(width, height, pixels):
    """An 8-bit greyscale PNG of `pixels` (rows of bytes)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def glyph_image(code, width, height):
    pixels = [[0] * width for _ in range(height)]
    for x in range(width):
        pixels[0][x] = pixels[height - 1][x] = 255
    for y in range(height):
        pixels[y][0] = pixels[y][width - 1] = 255
    # The code's low bits as dots on the middle row, two pixels apart.
    y = height // 2
    for bit in range((width - 2) // 2):
        if code >> bit & 1:
            pixels[y][1 + 2 * bit] = 255
    return png_gray(width, height, pixels)


def codes_of(text, encoding):
    """The codes of the characters of `text` the way the font renderer computes them."""
    codes = set()
    for character in text:
        if character in "\r\n\t ":
            continue
        if encoding == "utf-8":
            unit = character.encode("utf-16-le")[:2]
            codes.add(unit[0] | unit[1] << 8)
        else:
            try:
                data = character.encode("shift_jis")
            except UnicodeEncodeError:
                continue
            codes.add(data[0] if len(data) == 1 else data[0] << 8 | data[1])
    return codes


def index_position(ranges, code):
    before = 0
    for start, end in ranges:
        if start <= code <= end:
            return before + code - start
        before += end - start + 1
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--size", type=int, default=16)
    parser.add_argument("--variant", choices=["rft1", "rft3"], default="rft1")
    parser.add_argument("--encoding", choices=["sjis", "utf-8"], default="sjis")
    parser.add_argument("--chars-from", action="append", default=[])
    args = parser.parse_args()
    if not 2 <= args.size <= 255:
        sys.exit("make-rft.py: --size must be from 2 to 255")
    if args.variant == "rft1" and args.encoding != "sjis":
        sys.exit("make-rft.py: rft1 holds Shift_JIS codes only")

    text_encoding = "utf-8" if args.encoding == "utf-8" else "shift_jis"
    codes = set(range(0x21, 0x7F))
    for name in args.chars_from:
        with open(name, "rb") as source:
            codes |= codes_of(source.read().decode(text_encoding), args.encoding)

    if args.variant == "rft1":
        ranges = RFT1_RANGES
    else:
        ranges = RFT3_UTF8_RANGES if args.encoding == "utf-8" else RFT3_SJIS_RANGES
    count = sum(end - start + 1 for start, end in ranges)
    entries = {}
    if args.variant == "rft3":
        charset = "UTF-8" if args.encoding == "utf-8" else "SJIS"
        entries[0] = ("[FONT]\nCHARSET=%s\nCOLOR_32=0\n" % charset).encode("ascii")
    for code in sorted(codes):
        if index_position(ranges, code) is None:
            continue
        # One-byte characters are half width, like the half-width forms of a Japanese font.
        narrow = code < 0x100 or (args.encoding == "utf-8" and 0xFF61 <= code <= 0xFF9F)
        width = max(2, args.size // 2) if narrow else args.size
        entries[code] = glyph_image(code, width, args.size)

    index = bytearray(8 * count)
    body = bytearray()
    offset = 4 + len(index)
    for code, data in sorted(entries.items()):
        position = index_position(ranges, code)
        struct.pack_into("<II", index, 8 * position, offset + len(body), len(data))
        body += data
    with open(args.out, "wb") as out:
        out.write(args.variant.encode("ascii") + bytes(index) + bytes(body))


if __name__ == "__main__":
    main()
