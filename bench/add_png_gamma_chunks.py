#!/usr/bin/env python3
"""Copies a PNG, adding gAMA (1/2.2) and cHRM (the sRGB primaries and D65
white, at the PNG's precision) after its header, as many tools write them:
a reader that honours them converts the pixels rather than taking them as
sRGB. Usage: add_png_gamma_chunks.py IN OUT"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    source, target = sys.argv[1], sys.argv[2]
    data = open(source, "rb").read()
    header_end = 8 + 8 + struct.unpack(">I", data[8:12])[0] + 4
    gamma = chunk(b"gAMA", struct.pack(">I", 45455))
    points = (31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)
    primaries = chunk(b"cHRM", struct.pack(">8I", *points))
    with open(target, "wb") as out:
        out.write(data[:header_end] + gamma + primaries + data[header_end:])


if __name__ == "__main__":
    main()
