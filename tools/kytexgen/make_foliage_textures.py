#!/usr/bin/env python3
"""The foliage and flotsam textures: a clump of reeds with seed heads, a
cluster of leaves for tree crowns, a whole-tree impostor (trunk and crown),
a floating plank of debris and a foam patch, written as TGA files into
data/Data/Textures/Foliage/ (run from anywhere; the output is committed).
Every picture is cut out by its alpha (the batches keep texels of alpha
one half and above); the speckle comes from an integer hash, so every run
writes the same bytes. Pictures stand upright: the plant's base is the
bottom row of the image (levels give the quads V0 1 and V1 0, since texture
coordinates run from a picture's top row down).

    tools/kytexgen/make_foliage_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte, hash01  # noqa: E402


def picture(width, height, texel):
    """Rows bottom first; texel(x, y_up, u, h) gets u in [0, 1) across and
    h in [0, 1) from the bottom row up."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            row.append(texel(x, y, (x + 0.5) / width, (y + 0.5) / height))
        rows.append(row)
    return width, height, rows


CLEAR = (0, 0, 0, 0)


def reeds():
    # Seven blades leaning a little, each tapering to its tip; three carry a
    # brown seed head below the tip.
    blades = []
    for i in range(7):
        base = 0.15 + 0.7 * hash01(i, 1, 3)
        lean = (hash01(i, 2, 3) - 0.5) * 0.5
        top = 0.6 + 0.38 * hash01(i, 3, 3)
        blades.append((base, lean, top, i % 3 == 0))

    def texel(x, y, u, h):
        for k, (base, lean, top, head) in enumerate(blades):
            if h > top:
                continue
            centre = base + lean * h * h
            half = 0.035 * (1.0 - h / top) + 0.006
            if head and top - 0.22 < h < top - 0.05:
                if abs(u - centre) < 0.03:
                    shade = 0.8 + 0.2 * hash01(x, y, 9)
                    return (clamp_byte(110 * shade), clamp_byte(70 * shade), clamp_byte(35 * shade), 255)
            if abs(u - centre) < half:
                shade = 0.7 + 0.3 * h + 0.1 * hash01(x, y, 5 + k)
                return (clamp_byte(70 * shade), clamp_byte(150 * shade), clamp_byte(50 * shade), 255)
        return CLEAR
    return picture(64, 128, texel)


def leaves():
    # Overlapping oval leaves round the middle, lighter towards the top.
    ovals = []
    for i in range(9):
        a = hash01(i, 1, 7) * 2 * math.pi
        r = 0.28 * math.sqrt(hash01(i, 2, 7))
        ovals.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a), 0.14 + 0.06 * hash01(i, 3, 7), a))

    def texel(x, y, u, h):
        for cx, cy, size, a in ovals:
            du, dv = u - cx, h - cy
            pu = du * math.cos(a) + dv * math.sin(a)
            pv = -du * math.sin(a) + dv * math.cos(a)
            if (pu / size) ** 2 + (pv / (size * 0.55)) ** 2 < 1.0:
                shade = 0.65 + 0.35 * h + 0.1 * hash01(x, y, 11)
                return (clamp_byte(60 * shade), clamp_byte(140 * shade), clamp_byte(45 * shade), 255)
        return CLEAR
    return picture(64, 64, texel)


def impostor():
    # A trunk from the bottom to the middle and a round, lumpy crown.
    def texel(x, y, u, h):
        crown = math.hypot((u - 0.5) / 0.45, (h - 0.62) / 0.36)
        lumps = 0.08 * math.sin(7 * math.atan2(h - 0.62, u - 0.5))
        if crown < 1.0 + lumps:
            shade = 0.6 + 0.4 * h + 0.12 * hash01(x // 2, y // 2, 13)
            return (clamp_byte(55 * shade), clamp_byte(130 * shade), clamp_byte(40 * shade), 255)
        if h < 0.45 and abs(u - 0.5) < 0.05 + 0.03 * (0.45 - h):
            shade = 0.8 + 0.2 * hash01(x, y, 17)
            return (clamp_byte(100 * shade), clamp_byte(70 * shade), clamp_byte(40 * shade), 255)
        return CLEAR
    return picture(128, 128, texel)


def debris():
    # A weathered plank lying across the picture, with grain.
    def texel(x, y, u, h):
        if 0.1 < u < 0.9 and 0.35 < h < 0.65:
            grain = 0.8 + 0.2 * math.sin(u * 40 + hash01(0, y, 19) * 3)
            return (clamp_byte(140 * grain), clamp_byte(100 * grain), clamp_byte(60 * grain), 255)
        return CLEAR
    return picture(32, 32, texel)


def foam():
    # A ragged white patch, thinner towards its edge.
    def texel(x, y, u, h):
        d = math.hypot(u - 0.5, h - 0.5) * 2
        edge = 0.75 + 0.25 * hash01(x // 3, y // 3, 23)
        if d < edge:
            return (240, 245, 250, 255)
        return CLEAR
    return picture(32, 32, texel)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "Foliage")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, rows) in (("Reeds", reeds()), ("Leaves", leaves()), ("TreeImpostor", impostor()),
                               ("Debris", debris()), ("Foam", foam())):
        write_tga(os.path.join(out, name + ".tga"), w, h, rows)


if __name__ == "__main__":
    main()
