"""RIFF WAVE writer for 16-bit PCM sounds."""
import struct


def wav_bytes(samples, rate, channels=1):
    """samples: interleaved signed 16-bit values."""
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wav(path, samples, rate, channels=1):
    with open(path, "wb") as f:
        f.write(wav_bytes(samples, rate, channels))
