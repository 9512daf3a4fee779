#!/usr/bin/env python3
"""The challenge screen's rank pictures, written as TGA files into
data/Data/Textures/UI/Rank/ (run from anywhere; the output is committed):

  First.tga, Second.tga, Third.tga  a medal of gold, silver or bronze with
                                    one, two or three bars across it
  Low.tga                           a blue medal without bars
  Unranked.tga                      a grey ring, empty inside
  Retrieving.tga                    three grey dots in a row

Each is 128 x 128 with alpha, antialiased.

    tools/kytexgen/make_rank_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

SIZE = 128
C = SIZE / 2.0
GOLD = (255, 206, 90)
SILVER = (210, 216, 226)
BRONZE = (205, 128, 60)
BLUE = (90, 140, 230)
GREY = (150, 150, 160)
DARK = (40, 30, 20)


def medal(colour, bars):
    def shape(px, py):
        d = math.hypot(px - C, py - C) - 52
        ink = colour
        # Dark bars across the medal, centred on its middle.
        for i in range(bars):
            y = C + (i - (bars - 1) / 2.0) * 22
            bar = max(abs(px - C) - 26, abs(py - y) - 6)
            if bar < 0.5 and d < 0:
                ink = DARK
        return d, ink
    return shape


def ring(px, py):
    return abs(math.hypot(px - C, py - C) - 46) - 6, GREY


def dots(px, py):
    return min(math.hypot(px - (C + dx), py - C) - 10 for dx in (-34, 0, 34)), GREY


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


PICTURES = {"First": medal(GOLD, 1), "Second": medal(SILVER, 2), "Third": medal(BRONZE, 3), "Low": medal(BLUE, 0),
            "Unranked": ring, "Retrieving": dots}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI", "Rank")
    os.makedirs(out, exist_ok=True)
    for name, shape in PICTURES.items():
        write_tga(os.path.join(out, name + ".tga"), SIZE, SIZE, picture(shape))


if __name__ == "__main__":
    main()
