#!/usr/bin/env python3
"""Compares two uncompressed 24- or 32-bit BMP pictures of the same size, as
the frame benchmark writes them (GRISUM_BENCH_PICTURES=prefix): prints the
largest difference of any colour channel, the mean difference and how many
pixels differ by more than the tolerance; exits 1 when any does.

Usage: compare_pictures.py BEFORE.bmp AFTER.bmp [--tolerance N]
"""

import argparse
import struct
import sys


def read_bmp(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 54 or data[:2] != b"BM":
        sys.exit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    compression = struct.unpack_from("<I", data, 30)[0]
    if bits not in (24, 32) or compression not in (0, 3) or width <= 0 or width > 16384 or abs(height) > 16384:
        sys.exit(f"{path}: only uncompressed 24- or 32-bit pictures up to 16384 pixels a side are read")
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = abs(height)
    if offset + stride * rows > len(data):
        sys.exit(f"{path}: shorter than its header says")
    pixels = []
    for row in range(rows):
        start = offset + row * stride
        line = data[start:start + width * step]
        pixels.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
    return width, rows, pixels


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=2, help="largest channel difference that counts as equal")
    args = parser.parse_args()
    w1, h1, a = read_bmp(args.before)
    w2, h2, b = read_bmp(args.after)
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1
    largest = 0
    total = 0
    over = 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            difference = max(abs(x - y) for x, y in zip(pa, pb))
            largest = max(largest, difference)
            total += difference
            over += difference > args.tolerance
    print(f"{w1}x{h1}: largest channel difference {largest}, mean {total / (w1 * h1):.4f}, "
          f"{over} pixels over {args.tolerance}")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
