#!/usr/bin/env python3
"""The menu buttons' backgrounds, written as TGA files into
data/Data/Textures/UI/ (run from anywhere; the output is committed):

  ButtonUnselected.tga  a dark blue bar with a thin light rim
  ButtonSelected.tga    the same bar lit gold, for the focused button

Both are 256 x 64 with rounded ends and an antialiased edge.

    tools/kytexgen/make_button_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

WIDTH, HEIGHT = 256, 64


def bar_distance(x, y, width, height):
    """Signed distance (pixels, negative inside) from the edge of a bar
    whose ends are half discs."""
    r = height / 2.0
    cx = min(max(x, r), width - r)
    return math.hypot(x - cx, y - r) - r


def button(fill_top, fill_bottom, rim, rim_width=3.0):
    rows = []
    for y in range(HEIGHT):  # bottom row first
        t = y / (HEIGHT - 1)
        fill = [fill_bottom[c] + (fill_top[c] - fill_bottom[c]) * t for c in range(4)]
        row = []
        for x in range(WIDTH):
            d = bar_distance(x + 0.5, y + 0.5, WIDTH, HEIGHT)
            cover = max(0.0, min(1.0, 0.5 - d))
            rim_amount = max(0.0, min(1.0, d + rim_width + 0.5))
            colour = [fill[c] + (rim[c] - fill[c]) * rim_amount for c in range(4)]
            row.append((clamp_byte(colour[0]), clamp_byte(colour[1]), clamp_byte(colour[2]),
                        clamp_byte(colour[3] * cover)))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    write_tga(os.path.join(out, "ButtonUnselected.tga"), WIDTH, HEIGHT,
              button((30, 56, 96, 230), (14, 28, 56, 230), (170, 190, 220, 255)))
    write_tga(os.path.join(out, "ButtonSelected.tga"), WIDTH, HEIGHT,
              button((255, 222, 130, 255), (235, 170, 60, 255), (255, 250, 225, 255)))


if __name__ == "__main__":
    main()
