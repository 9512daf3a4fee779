#!/usr/bin/env python3
"""Writes the water's stand-in reflection cube as a TGA source for the
texture converter.

Proxy_cube: six 16 x 16 faces side by side (+X, -X, +Y, -Y, +Z, -Z, each
face's rows top first as a cube face is sampled), a plain sky: a pale
horizon that deepens to blue overhead, and a dark sea-green below the
horizon. Water that reflects its surroundings without a captured cube of its
own reflects this.

Usage: make_proxy_cube.py [output directory] (default data/Data/Textures/Water)
"""
import math
import os
import sys

from tga_writer import write_tga

EDGE = 16
HORIZON = (0.78, 0.84, 0.90)
ZENITH = (0.33, 0.53, 0.80)
BELOW = (0.16, 0.26, 0.30)


def direction(face, u, v):
    """The direction a texel of a face looks along; u to the right, v down."""
    return [(1, -v, -u), (-1, -v, u), (u, 1, v), (u, -1, -v), (u, -v, 1), (-u, -v, -1)][face]


def colour(d):
    x, y, z = d
    up = y / math.sqrt(x * x + y * y + z * z)
    if up >= 0:
        t = up ** 0.6
        c = [h + (z_ - h) * t for h, z_ in zip(HORIZON, ZENITH)]
    else:
        t = min(1.0, -up * 4)
        c = [h + (b - h) * t for h, b in zip(HORIZON, BELOW)]
    return tuple(int(round(max(0.0, min(1.0, k)) * 255)) for k in c)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "Data", "Textures", "Water")
    os.makedirs(out, exist_ok=True)
    rows = []
    for row in range(EDGE):
        v = (row + 0.5) / EDGE * 2 - 1
        line = []
        for face in range(6):
            for col in range(EDGE):
                u = (col + 0.5) / EDGE * 2 - 1
                line.append(colour(direction(face, u, v)))
        rows.append(line)
    write_tga(os.path.join(out, "ProxyCube.tga"), EDGE * 6, EDGE, rows[::-1])


if __name__ == "__main__":
    main()
