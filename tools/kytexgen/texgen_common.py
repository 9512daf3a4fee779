"""Helpers the texture scripts share: rounding to a byte and a repeatable
per-cell hash, so every run writes the same bytes."""


def clamp_byte(v):
    return max(0, min(255, int(v + 0.5)))


def hash01(x, y, seed):
    """A repeatable value in [0, 1) for an integer cell."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)
