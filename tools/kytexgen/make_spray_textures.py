#!/usr/bin/env python3
"""The boats' spray sheet texture Water/BoatSpray: 64 x 128, u across a
sheet's cross-section (0 at the hull, 1 at the thrown edge) and v along the
strip, tiling in v. White streaks run along v, densest near the hull and
breaking into droplets toward the outer edge, where the alpha falls to 0.
Written as a TGA into data/Data/Textures/Water/ (run from anywhere; the
output is committed). The streaks come from an integer hash, so every run
writes the same bytes.

    tools/kytexgen/make_spray_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte, hash01  # noqa: E402


def streak(u, v, columns, seed):
    """Soft vertical streaks: one per column, each with its own brightness
    and a slow wobble along v that wraps with the texture."""
    cx = u * columns
    i = int(math.floor(cx))
    best = 0.0
    for k in (i - 1, i, i + 1):
        c = k % columns
        wobble = 0.25 * math.sin(2 * math.pi * (v + hash01(c, 1, seed)))
        d = abs(cx - (k + 0.5 + wobble))
        width = 0.25 + 0.25 * hash01(c, 2, seed)
        best = max(best, max(0.0, 1.0 - d / width) * (0.55 + 0.45 * hash01(c, 3, seed)))
    return best


def droplet(u, v, cells, seed):
    """Small round droplets on a jittered grid that wraps in v."""
    gx, gy = u * cells, v * cells
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    best = 0.0
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            cx, cy = ix + dx, iy + dy
            h = hash01(cx, cy % cells, seed)
            px = cx + 0.2 + 0.6 * hash01(cx, cy % cells, seed + 1)
            py = cy + 0.2 + 0.6 * hash01(cx, cy % cells, seed + 2)
            r = 0.15 + 0.2 * h
            d = math.hypot(gx - px, gy - py)
            best = max(best, max(0.0, 1.0 - d / r))
    return best


def boat_spray(width=64, height=128):
    rows = []
    for y in range(height):  # bottom row first: v = 1 at the top
        row = []
        v = (y + 0.5) / height
        for x in range(width):
            u = (x + 0.5) / width
            sheet = streak(u, v, 8, 7) * (1.0 - u) ** 0.7
            drops = droplet(u, v, 16, 19) * min(1.0, u * 1.6)
            edge = max(0.0, min(1.0, (1.0 - u) / 0.15))  # gone at the thrown edge
            root = max(0.0, min(1.0, u / 0.05))           # softened where it leaves the hull
            a = min(1.0, max(sheet * 0.7 + 0.35 * (1.0 - u), drops * 0.9)) * edge * root
            shade = 225 + 30 * max(sheet, drops)
            row.append((clamp_byte(shade - 10), clamp_byte(shade), 255, clamp_byte(255 * a)))
        rows.append(row)
    return width, height, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "Water")
    os.makedirs(out, exist_ok=True)
    w, h, rows = boat_spray()
    write_tga(os.path.join(out, "BoatSpray.tga"), w, h, rows)


if __name__ == "__main__":
    main()
