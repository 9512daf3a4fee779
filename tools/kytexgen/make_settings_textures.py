#!/usr/bin/env python3
"""The settings screens' pictures, written as TGA files into
data/Data/Textures/UI/ (run from anywhere; the output is committed):

  SettingsFrame.tga          a dark blue row with a thin light rim, behind
                             each check box and slider (512 x 64)
  SettingsFrameSelected.tga  the same row in amber with a pale gold rim,
                             drawn in the highlight colour for the focused
                             row
  CheckOn.tga, CheckOff.tga  a rounded box with a gold tick, and the empty
                             box (64 x 64)
  SliderBars.tga             one slider bar twice, side by side: dark
                             (unlit) at texels 0..15 and gold (lit) at
                             16..31 (32 x 32)

    tools/kytexgen/make_settings_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402


def rounded_box_distance(x, y, width, height, radius):
    """Signed distance (pixels, negative inside) from the edge of a box with
    rounded corners."""
    qx = abs(x - width / 2.0) - (width / 2.0 - radius)
    qy = abs(y - height / 2.0) - (height / 2.0 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def frame(width, height, fill, rim, rim_width=3.0, radius=14.0):
    rows = []
    for y in range(height):  # bottom row first
        row = []
        for x in range(width):
            d = rounded_box_distance(x + 0.5, y + 0.5, width, height, radius)
            cover = max(0.0, min(1.0, 0.5 - d))
            rim_amount = max(0.0, min(1.0, d + rim_width + 0.5))
            colour = [fill[c] + (rim[c] - fill[c]) * rim_amount for c in range(4)]
            row.append(tuple(clamp_byte(colour[c]) for c in range(3)) + (clamp_byte(colour[3] * cover),))
        rows.append(row)
    return rows


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - vx * t, py - ay - vy * t)


def check(ticked):
    size = 64
    rows = frame(size, size, (20, 34, 60, 235), (200, 214, 236, 255), rim_width=4.0, radius=10.0)
    if not ticked:
        return rows
    # The tick, in picture coordinates with y up (rows are stored bottom first).
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = min(segment_distance(px, py, 15, 34, 27, 19), segment_distance(px, py, 27, 19, 50, 48))
            cover = max(0.0, min(1.0, 5.0 - d))
            if cover > 0.0:
                r, g, b, a = rows[y][x]
                gold = (255, 206, 90)
                rows[y][x] = (clamp_byte(r + (gold[0] - r) * cover), clamp_byte(g + (gold[1] - g) * cover),
                              clamp_byte(b + (gold[2] - b) * cover), max(a, clamp_byte(255 * cover)))
    return rows


def bars():
    width, height = 32, 32
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            lit = x >= 16
            lx = x % 16
            inside = 2 <= lx <= 13 and 2 <= y <= 29
            if not inside:
                row.append((0, 0, 0, 0))
            elif lit:
                t = y / (height - 1)
                row.append((255, clamp_byte(170 + 52 * t), clamp_byte(60 + 70 * t), 255))
            else:
                row.append((40, 52, 78, 220))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    write_tga(os.path.join(out, "SettingsFrame.tga"), 512, 64,
              frame(512, 64, (16, 30, 58, 210), (120, 140, 175, 255)))
    write_tga(os.path.join(out, "SettingsFrameSelected.tga"), 512, 64,
              frame(512, 64, (176, 122, 40, 225), (255, 236, 176, 255)))
    write_tga(os.path.join(out, "CheckOn.tga"), 64, 64, check(True))
    write_tga(os.path.join(out, "CheckOff.tga"), 64, 64, check(False))
    write_tga(os.path.join(out, "SliderBars.tga"), 32, 32, bars())


if __name__ == "__main__":
    main()
