#!/usr/bin/env python3
"""Writes the test mode's texture Pfx/Chicken as a TGA source for the texture
converter: a white hen with a red comb, an orange beak and legs, on sky blue
above a strip of grass, 64 x 64. Every texel is opaque and none is black, so a
picture of the turning square tells the square from the black screen.

Usage: make_chicken_texture.py [output directory] (default data/Data/Textures/Pfx)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "watertextures"))
from tga_writer import write_tga  # noqa: E402

SIZE = 64
SKY = (140, 200, 240)
GRASS = (90, 170, 70)
WHITE = (250, 250, 244)
WING = (214, 214, 206)
RED = (220, 40, 40)
ORANGE = (245, 150, 30)
EYE = (40, 36, 48)


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def texel(x, y):
    """The colour at texel centre (x, y), y counted from the top."""
    px, py = x + 0.5, y + 0.5
    if in_ellipse(px, py, 46.5, 19.5, 1.6, 1.6):
        return EYE
    for cx, cy in ((41.0, 14.0), (45.0, 12.0), (49.0, 14.0)):
        if in_ellipse(px, py, cx, cy, 3.0, 3.0):
            return RED
    if in_ellipse(px, py, 51.0, 28.0, 2.2, 3.0):
        return RED
    if in_triangle(px, py, (51.0, 19.0), (60.0, 22.5), (51.0, 26.0)):
        return ORANGE
    if in_ellipse(px, py, 26.0, 38.0, 9.0, 5.5):
        return WING
    if (in_ellipse(px, py, 30.0, 37.0, 17.0, 12.0) or in_ellipse(px, py, 45.0, 22.0, 8.0, 8.0)
            or in_triangle(px, py, (8.0, 22.0), (18.0, 33.0), (8.0, 40.0))):
        return WHITE
    for lx in (25.0, 35.0):
        if (abs(px - lx) <= 1.0 and 48.0 <= py <= 56.0) or (56.0 <= py <= 57.5 and lx - 3.0 <= px <= lx + 3.0):
            return ORANGE
    return GRASS if py >= 54.0 else SKY


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "Data", "Textures", "Pfx")
    os.makedirs(out, exist_ok=True)
    rows = [[texel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    rows.reverse()  # TGA rows go bottom first
    write_tga(os.path.join(out, "Chicken.tga"), SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
