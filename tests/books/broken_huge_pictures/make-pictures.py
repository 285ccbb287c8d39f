#!/usr/bin/env python3
"""Writes the pictures of this book: small files whose headers claim pictures of a gigabyte. The
player must refuse them from the header, before decoding; the output is committed, and the same
files seed the picture decoder's fuzz corpus."""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "..", "..", "..", "fuzz", "corpus", "image_decode")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, bit_depth, colour_type, rows):
    """A PNG of `rows` rows of one colour; the rows past them are missing (never decoded)."""
    row = b"\x00" + b"\xff" * ((width * bit_depth * (3 if colour_type == 2 else 1) + 7) // 8)
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * rows, 9)) +
            chunk(b"IEND", b""))


def jpeg(width, height):
    """Start of image and a baseline frame header claiming the size; no scan follows."""
    frame = struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1])
    return b"\xff\xd8" + b"\xff\xc0" + struct.pack(">H", len(frame) + 2) + frame + b"\xff\xd9"


pictures = {
    # One colour, 16384 x 16384, one bit a pixel: the whole file would be 55 KB.
    "one_colour_16384.png": png(16384, 16384, 1, 0, 16),
    # Within a 16384 texture, but a gigabyte decoded.
    "claims_16000.jpg": jpeg(16000, 16000),
    # 8192 x 8192 RGB: a texture even without a GL context, 256 MB decoded.
    "rgb_8192.png": png(8192, 8192, 8, 2, 2),
}
for name, data in pictures.items():
    for folder in (here, corpus):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
