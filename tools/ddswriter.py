"""DDS texture writer: plain 24/32-bit colour and small DXT1/DXT5 encoders.

Pictures are lists of rows of (r, g, b, a) tuples, top row first. Output is
deterministic: the same picture always gives the same bytes.
"""
import struct

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH = 0x1, 0x2, 0x4
DDSD_PITCH, DDSD_PIXELFORMAT = 0x8, 0x1000
DDSD_MIPMAPCOUNT, DDSD_LINEARSIZE = 0x20000, 0x80000
DDPF_ALPHAPIXELS, DDPF_FOURCC, DDPF_RGB = 0x1, 0x4, 0x40
DDSCAPS_COMPLEX, DDSCAPS_TEXTURE, DDSCAPS_MIPMAP = 0x8, 0x1000, 0x400000

FORMATS = ("RGB", "RGBA", "DXT1", "DXT5")


def downsample(picture):
    """Box-filters a picture to half its size (at least 1 x 1)."""
    h, w = len(picture), len(picture[0])
    nh, nw = max(1, h // 2), max(1, w // 2)
    out = []
    for y in range(nh):
        row = []
        for x in range(nw):
            ys = {min(h - 1, 2 * y), min(h - 1, 2 * y + 1)}
            xs = {min(w - 1, 2 * x), min(w - 1, 2 * x + 1)}
            px = [picture[yy][xx] for yy in sorted(ys) for xx in sorted(xs)]
            row.append(tuple((sum(p[c] for p in px) + len(px) // 2) // len(px) for c in range(4)))
        out.append(row)
    return out


def mip_chain(picture, levels):
    chain = [picture]
    while len(chain) < levels:
        chain.append(downsample(chain[-1]))
    return chain


def full_chain_levels(width, height):
    side, levels = max(width, height), 1
    while side > 1:
        side >>= 1
        levels += 1
    return levels


def _rgb565(c):
    return ((c[0] * 31 + 127) // 255) << 11 | ((c[1] * 63 + 127) // 255) << 5 | ((c[2] * 31 + 127) // 255)


def _expand565(v):
    r, g, b = (v >> 11) & 31, (v >> 5) & 63, v & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def _block(picture, bx, by):
    h, w = len(picture), len(picture[0])
    return [picture[min(h - 1, by * 4 + j)][min(w - 1, bx * 4 + i)] for j in range(4) for i in range(4)]


def _colour_block(texels, allow_transparent):
    """Four-colour block: endpoints are the brightest and darkest texels."""
    opaque = [t for t in texels if not allow_transparent or t[3] >= 128]
    if not opaque:
        return struct.pack("<HHI", 0, 0xFFFF, 0xFFFFFFFF)
    key = lambda t: (t[0] * 299 + t[1] * 587 + t[2] * 114, t)
    hi, lo = _rgb565(max(opaque, key=key)), _rgb565(min(opaque, key=key))
    transparent = allow_transparent and len(opaque) < 16
    if transparent:
        # Three-colour mode (first endpoint not above the second) with index 3
        # as the transparent black of one-bit alpha.
        c0, c1 = min(hi, lo), max(hi, lo)
        e0, e1 = _expand565(c0), _expand565(c1)
        palette = [e0, e1, tuple((a + b) // 2 for a, b in zip(e0, e1))]
    else:
        if hi == lo:
            return struct.pack("<HHI", hi, lo, 0)
        c0, c1 = max(hi, lo), min(hi, lo)
        e0, e1 = _expand565(c0), _expand565(c1)
        palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)),
                   tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
    bits = 0
    for i, t in enumerate(texels):
        if transparent and t[3] < 128:
            index = 3
        else:
            dist = [sum((t[c] - p[c]) ** 2 for c in range(3)) for p in palette]
            index = dist.index(min(dist))
        bits |= index << (2 * i)
    return struct.pack("<HHI", c0, c1, bits)


def _alpha_block(texels):
    alphas = [t[3] for t in texels]
    a0, a1 = max(alphas), min(alphas)
    if a0 == a1:
        return bytes([a0, a1]) + bytes(6)
    palette = [a0, a1] + [((7 - i) * a0 + i * a1 + 3) // 7 for i in range(1, 7)]
    bits = 0
    for i, a in enumerate(alphas):
        dist = [abs(a - p) for p in palette]
        bits |= dist.index(min(dist)) << (3 * i)
    return bytes([a0, a1]) + bits.to_bytes(6, "little")


def encode_level(picture, fmt):
    h, w = len(picture), len(picture[0])
    out = bytearray()
    if fmt in ("RGB", "RGBA"):
        for row in picture:
            for p in row:
                out += bytes(p[:3] if fmt == "RGB" else p)
        return bytes(out)
    for by in range((h + 3) // 4):
        for bx in range((w + 3) // 4):
            texels = _block(picture, bx, by)
            if fmt == "DXT5":
                out += _alpha_block(texels) + _colour_block(texels, False)
            else:
                out += _colour_block(texels, True)
    return bytes(out)


def dds_bytes(picture, fmt, levels=1):
    """The whole file for a picture, with levels mip levels (0: full chain)."""
    if fmt not in FORMATS:
        raise ValueError("unknown format " + fmt)
    h, w = len(picture), len(picture[0])
    if levels == 0:
        levels = full_chain_levels(w, h)
    flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT
    caps = DDSCAPS_TEXTURE
    if levels > 1:
        flags |= DDSD_MIPMAPCOUNT
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP
    if fmt in ("RGB", "RGBA"):
        bpp = 24 if fmt == "RGB" else 32
        flags |= DDSD_PITCH
        pitch = w * bpp // 8
        pf_flags = DDPF_RGB | (DDPF_ALPHAPIXELS if fmt == "RGBA" else 0)
        pixel_format = struct.pack("<IIIIIIII", 32, pf_flags, 0, bpp, 0x0000FF, 0x00FF00, 0xFF0000,
                                   0xFF000000 if fmt == "RGBA" else 0)
    else:
        flags |= DDSD_LINEARSIZE
        pitch = ((w + 3) // 4) * ((h + 3) // 4) * (8 if fmt == "DXT1" else 16)
        pixel_format = struct.pack("<II4sIIIII", 32, DDPF_FOURCC, fmt.encode("ascii"), 0, 0, 0, 0, 0)
    header = b"DDS " + struct.pack("<IIIIIII", 124, flags, h, w, pitch, 0, levels)
    header += bytes(44) + pixel_format + struct.pack("<IIIII", caps, 0, 0, 0, 0)
    assert len(header) == 128
    return header + b"".join(encode_level(level, fmt) for level in mip_chain(picture, levels))


def write_dds(path, picture, fmt, levels=1):
    with open(path, "wb") as f:
        f.write(dds_bytes(picture, fmt, levels))
