#!/usr/bin/env python3
"""The boat screens' thumbnail-strip pictures, written as TGA files into
data/Data/Textures/UI/Selector/ (run from anywhere; the output is committed):

  Icon.tga        an open entry: a white disc with a soft rim
  IconLocked.tga  a locked entry: a grey ring round a padlock
  Cursor.tga      the cursor that glides to the chosen entry: a gold ring

Each is 64 x 64 with alpha, antialiased; the strip tints the icons.

    tools/kytexgen/make_selector_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

SIZE = 64
C = SIZE / 2.0
WHITE = (255, 255, 255)
GREY = (170, 170, 178)
GOLD = (255, 206, 90)


def disc(px, py):
    return math.hypot(px - C, py - C) - 24, WHITE


def ring(radius, width, colour):
    def shape(px, py):
        return abs(math.hypot(px - C, py - C) - radius) - width, colour
    return shape


def padlock(px, py):
    d_ring, _ = ring(26, 3, GREY)(px, py)
    # The body: a box 22 x 16 below the centre; the shackle: a half ring above it.
    bx, by = abs(px - C) - 11, abs(py - (C + 6)) - 8
    body = math.hypot(max(bx, 0), max(by, 0)) + min(max(bx, by), 0)
    shackle = abs(math.hypot(px - C, py - (C - 2)) - 8) - 2.5 if py < C - 2 else 1e9
    return min(d_ring, body, shackle), GREY


def picture(shape):
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = []
        for x in range(SIZE):
            d, ink = shape(x + 0.5, y + 0.5)
            cover = max(0.0, min(1.0, 0.5 - d))
            row.append((ink[0], ink[1], ink[2], clamp_byte(255 * cover)))
        rows.append(row)
    return rows


PICTURES = {"Icon": disc, "IconLocked": padlock, "Cursor": ring(27, 3.5, GOLD)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI", "Selector")
    os.makedirs(out, exist_ok=True)
    for name, shape in PICTURES.items():
        write_tga(os.path.join(out, name + ".tga"), SIZE, SIZE, picture(shape))


if __name__ == "__main__":
    main()
