"""DDS texture writer: plain 24/32-bit colour and small DXT1/DXT5 encoders,
the lossless DXT5 form of a picture that has one, and a reader of the
uncompressed RGBA and DXT5 files it writes.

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


def _decode_dxt5_block(block):
    """The 16 (r, g, b, a) texels of one DXT5 block, row by row."""
    a0, a1 = block[0], block[1]
    if a0 > a1:
        alphas = [a0, a1] + [((7 - i) * a0 + i * a1 + 3) // 7 for i in range(1, 7)]
    else:
        alphas = [a0, a1] + [((5 - i) * a0 + i * a1 + 2) // 5 for i in range(1, 5)] + [0, 255]
    alpha_bits = int.from_bytes(block[2:8], "little")
    c0, c1, colour_bits = struct.unpack_from("<HHI", block, 8)
    e0, e1 = _expand565(c0), _expand565(c1)
    # The colour half of DXT5 always has four colours, whatever the endpoints' order.
    palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)),
               tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
    return [palette[(colour_bits >> (2 * i)) & 3] + (alphas[(alpha_bits >> (3 * i)) & 7],) for i in range(16)]


def decode_level(data, fmt, width, height):
    """The picture of one level's bytes in the format "RGBA" or "DXT5"."""
    if fmt == "RGBA":
        if len(data) < width * height * 4:
            raise ValueError("%d bytes hold no %d x %d RGBA level" % (len(data), width, height))
        return [[tuple(data[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)]
                for y in range(height)]
    if fmt != "DXT5":
        raise ValueError("no reader for " + fmt)
    across = (width + 3) // 4
    if len(data) < across * ((height + 3) // 4) * 16:
        raise ValueError("%d bytes hold no %d x %d DXT5 level" % (len(data), width, height))
    picture = [[None] * width for _ in range(height)]
    for by in range((height + 3) // 4):
        for bx in range(across):
            offset = (by * across + bx) * 16
            texels = _decode_dxt5_block(data[offset:offset + 16])
            for i, texel in enumerate(texels):
                x, y = bx * 4 + i % 4, by * 4 + i // 4
                if x < width and y < height:
                    picture[y][x] = texel
    return picture


def read_dds(data):
    """(format, picture of the first level) of an uncompressed 32-bit RGBA
    or a DXT5 file as this module writes them; ValueError otherwise."""
    if len(data) < 128 or data[:4] != b"DDS " or struct.unpack_from("<I", data, 4)[0] != 124:
        raise ValueError("not a DDS file")
    height, width = struct.unpack_from("<II", data, 12)
    pf_flags, fourcc, bits = struct.unpack_from("<I4sI", data, 80)
    if pf_flags & DDPF_FOURCC and fourcc == b"DXT5":
        fmt = "DXT5"
    elif pf_flags & DDPF_RGB and bits == 32:
        fmt = "RGBA"
    else:
        raise ValueError("neither uncompressed 32-bit RGBA nor DXT5")
    if not 0 < width <= 16384 or not 0 < height <= 16384:
        raise ValueError("size %d x %d" % (width, height))
    return fmt, decode_level(data[128:], fmt, width, height)


def _endpoints_only(block):
    """Whether every texel of a DXT5 block takes its alpha and colour from
    an endpoint: the values between them are rounded differently by
    different decoders."""
    alpha_bits = int.from_bytes(block[2:8], "little")
    colour_bits = struct.unpack_from("<I", block, 12)[0]
    return all((alpha_bits >> (3 * i)) & 7 < 2 and (colour_bits >> (2 * i)) & 3 < 2 for i in range(16))


def lossless_dxt5(picture):
    """The whole DXT5 file of a picture, one level, when every decoder gives
    back every texel exactly (a quarter of the plain RGBA file's size);
    ValueError names the first texel it would change otherwise."""
    data = dds_bytes(picture, "DXT5")
    for offset in range(128, len(data), 16):
        if not _endpoints_only(data[offset:offset + 16]):
            block = (offset - 128) // 16
            across = (len(picture[0]) + 3) // 4
            raise ValueError("the DXT5 block at texel %d, %d needs values between its endpoints"
                             % (block % across * 4, block // across * 4))
    decoded = decode_level(data[128:], "DXT5", len(picture[0]), len(picture))
    for y, (row, back) in enumerate(zip(picture, decoded)):
        for x, (texel, got) in enumerate(zip(row, back)):
            if tuple(texel) != got:
                raise ValueError("DXT5 turns texel %d, %d from %r into %r" % (x, y, tuple(texel), got))
    return data


def write_lossless_dxt5(path, picture):
    data = lossless_dxt5(picture)
    with open(path, "wb") as f:
        f.write(data)
