"""Windows bitmap writer for 24-bit uncompressed pictures.

Pictures are lists of rows of (r, g, b) or (r, g, b, a) tuples, top row
first; alpha is dropped. Rows are stored bottom-up and padded to four bytes.
"""
import struct


def bmp_bytes(picture):
    height, width = len(picture), len(picture[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(picture):
        line = bytearray()
        for p in row:
            line += bytes((p[2], p[1], p[0]))
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + bytes(pixels)


def write_bmp(path, picture):
    with open(path, "wb") as f:
        f.write(bmp_bytes(picture))
