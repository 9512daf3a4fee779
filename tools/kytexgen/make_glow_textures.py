#!/usr/bin/env python3
"""The glow textures: a lamp's soft glow with four faint rays (Corona/Glow)
and a 2 x 2 atlas of lens flare sprites (Flare/Elements: a glare, a ring,
a soft disc and a hexagonal iris), written as TGA files into
data/Data/Textures/ (run from anywhere; the output is committed). Pure
arithmetic, so every run writes the same bytes.

    tools/kytexgen/make_glow_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402


def glow_value(u, v):
    """A bright core, a wide halo and four thin rays; 0 at the edge."""
    d = math.hypot(u, v)
    if d >= 1.0:
        return 0.0
    edge = 1.0 - d
    core = math.exp(-18.0 * d * d)
    halo = 0.45 * math.exp(-4.0 * d * d)
    rays = 0.35 * (math.exp(-300.0 * u * u) + math.exp(-300.0 * v * v)) * edge
    return min(1.0, (core + halo + rays) * min(1.0, edge * 4.0))


def ring_value(u, v):
    d = math.hypot(u, v)
    return math.exp(-((d - 0.75) ** 2) / 0.006) * (1.0 if d < 1.0 else 0.0)


def disc_value(u, v):
    d = math.hypot(u, v)
    return max(0.0, 1.0 - d) ** 1.5


def iris_value(u, v):
    # Distance to a regular hexagon's edge.
    a = math.atan2(v, u)
    d = math.hypot(u, v)
    sector = math.pi / 3.0
    k = math.cos(sector / 2.0) / max(1e-6, math.cos((a % sector) - sector / 2.0))
    r = 0.8 * k
    return 0.0 if d >= r else 0.6 + 0.4 * (d / r)


def picture(size, value):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            row.append((255, 255, 255, clamp_byte(255 * value(u, v))))
        rows.append(row)
    return rows


def atlas(cell=64):
    # TGA rows run bottom first: the top row of cells (glare, ring) is last.
    cells = [[picture(cell, disc_value), picture(cell, iris_value)],
             [picture(cell, glow_value), picture(cell, ring_value)]]
    rows = []
    for band in cells:
        for y in range(cell):
            rows.append(band[0][y] + band[1][y])
    return cell * 2, cell * 2, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures")
    os.makedirs(os.path.join(out, "Corona"), exist_ok=True)
    os.makedirs(os.path.join(out, "Flare"), exist_ok=True)
    write_tga(os.path.join(out, "Corona", "Glow.tga"), 64, 64, picture(64, glow_value))
    w, h, rows = atlas()
    write_tga(os.path.join(out, "Flare", "Elements.tga"), w, h, rows)


if __name__ == "__main__":
    main()
