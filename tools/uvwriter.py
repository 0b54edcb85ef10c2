"""Glyph table writer (".uv", tagged form) for the engine's bitmap fonts."""
import struct

METRICS_BYTES = 56


def uv_bytes(height, glyphs):
    """glyphs: (code point, width, (left, top, right, bottom), left bearing,
    right bearing) in any order; written sorted by code point."""
    metrics = struct.pack("<i", height) + bytes(METRICS_BYTES - 4)
    out = bytearray(b"font" + struct.pack("<Ii", 0, len(glyphs)) + metrics)
    for code, width, (u0, v0, u1, v1), left, right in sorted(glyphs):
        out += struct.pack("<HIffffii", code, width, u0, v0, u1, v1, left, right)
    return bytes(out)


def write_uv(path, height, glyphs):
    with open(path, "wb") as f:
        f.write(uv_bytes(height, glyphs))
