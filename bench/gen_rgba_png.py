#!/usr/bin/env python3
"""Writes an 8-bit RGBA PNG of random pixels, alpha included, without
ImageMagick (whose Debian policy refuses images of 100 megapixels).

Usage: gen_rgba_png.py WIDTH HEIGHT PATH [SEED]"""

import random
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    generator = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 5)
    compressor = zlib.compressobj(1)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        png.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        # A few distinct rows repeated keep the run short; every channel still
        # spans 0...255 somewhere, so the extremes are known.
        rows = [b"\x00" + generator.randbytes(width * 4) for _ in range(64)]
        data = bytearray()
        for y in range(height):
            data += compressor.compress(rows[(y * 7) % len(rows)])
            if len(data) > (1 << 24):
                png.write(chunk(b"IDAT", bytes(data)))
                data.clear()
        data += compressor.flush()
        png.write(chunk(b"IDAT", bytes(data)))
        png.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
