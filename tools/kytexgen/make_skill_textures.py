#!/usr/bin/env python3
"""The skill screens' pictures, written as TGA files into
data/Data/Textures/UI/Skills/ (run from anywhere; the output is committed):

  ItemOwned.tga, ItemNotOwned.tga  one row of the skill list: green for an
                                   owned skill, dark blue for one still to
                                   buy, with a light rim (512 x 64)
  ItemFrameSelected.tga            the gold rim drawn over the selected row
  TileBack.tga                     the teal tile behind one gesture of a
                                   stunt chain (64 x 64)
  Arrows.tga                       the gesture arrows side by side: pointing
                                   up at u 0..0.5, pointing left (out from
                                   the left stick) at 0.5..1 (128 x 64);
                                   the lists mirror and flip them
  StuntBoost.tga, BoostStart.tga,  the abilities' pictures: a flame, a
    Drafting.tga                   starting light and two boats in line
                                   (96 x 96)
  Stunt.tga                        a stunt's picture: a ramp and the arc of
                                   a jump off it (96 x 96)
  StatsBackground.tga              the statistics table's background, a
                                   faint wave pattern that repeats
                                   vertically (256 x 256)

    tools/kytexgen/make_skill_textures.py [output folder]

Rows are stored bottom first. Pure arithmetic, so every run writes the same
bytes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

NAMES = ["UI/Skills/ItemOwned", "UI/Skills/ItemNotOwned", "UI/Skills/ItemFrameSelected", "UI/Skills/TileBack",
         "UI/Skills/Arrows", "UI/Skills/StuntBoost", "UI/Skills/BoostStart", "UI/Skills/Drafting",
         "UI/Skills/StatsBackground", "UI/Skills/Stunt"]


def box_distance(x, y, width, height, radius):
    """Signed distance (pixels, negative inside) from a rounded box's edge."""
    qx = abs(x - width / 2.0) - (width / 2.0 - radius)
    qy = abs(y - height / 2.0) - (height / 2.0 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def panel(width, height, fill, rim, rim_width=3.0, radius=12.0):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = box_distance(x + 0.5, y + 0.5, width, height, radius)
            cover = max(0.0, min(1.0, 0.5 - d))
            rim_amount = max(0.0, min(1.0, d + rim_width + 0.5))
            colour = [fill[c] + (rim[c] - fill[c]) * rim_amount for c in range(4)]
            row.append(tuple(clamp_byte(colour[c]) for c in range(3)) + (clamp_byte(colour[3] * cover),))
        rows.append(row)
    return rows


def inside_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def arrow_cover(px, py, up):
    """Coverage of a 64 x 64 arrow, pointing up (y grows upwards) or left."""
    if not up:
        px, py = py, 64.0 - px  # turn the up arrow a quarter to the left
    head = inside_triangle(px, py, (32, 58), (10, 34), (54, 34))
    shaft = 24 <= px <= 40 and 8 <= py <= 36
    return 1.0 if head or shaft else 0.0


def arrows():
    rows = []
    for y in range(64):
        row = []
        for x in range(128):
            up = x < 64
            cover = 0.0
            for sx in (0.25, 0.75):  # 2 x 2 samples soften the edges
                for sy in (0.25, 0.75):
                    cover += arrow_cover((x % 64) + sx, y + sy, up) * 0.25
            row.append((255, 255, 255, clamp_byte(255 * cover)))
        rows.append(row)
    return rows


def icon(kind):
    size = 96
    rows = panel(size, size, (18, 30, 56, 255), (200, 214, 236, 255), rim_width=3.0, radius=14.0)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            if kind == "StuntBoost":  # a flame: a drop shape, orange to yellow
                dx, dy = (px - 48) / 24.0, (py - 40) / 30.0
                on = dx * dx + dy * dy < 1.0 or inside_triangle(px, py, (48, 86), (27, 52), (69, 52))
                colour = (255, clamp_byte(120 + py), 40)
            elif kind == "BoostStart":  # a starting light: three lamps, the top one green
                on = any(math.hypot(px - 48, py - cy) < 11 for cy in (22, 48, 74))
                colour = (60, 230, 90) if py > 61 else (240, 60, 50)
            elif kind == "Stunt":  # a ramp rising to the right and the arc of the jump off it
                ramp = inside_triangle(px, py, (14, 22), (46, 22), (46, 40))
                arc = abs(math.hypot(px - 62, py - 30) - 22) < 4 and py > 30
                on = ramp or arc
                colour = (240, 130, 20) if ramp else (255, 230, 120)
            else:  # drafting: two boats one behind the other
                on = any(inside_triangle(px, py, (bx, 70), (bx - 12, 30), (bx + 12, 30)) for bx in (30, 66))
                colour = (120, 200, 255)
            if on:
                rows[y][x] = colour + (255,)
    return rows


def background():
    size = 256
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            wave = math.sin((x / size) * 2 * math.pi * 2 + math.sin((y / size) * 2 * math.pi) * 1.5)
            shade = 0.5 + 0.5 * wave
            row.append((clamp_byte(10 + 14 * shade), clamp_byte(24 + 20 * shade), clamp_byte(48 + 30 * shade), 235))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI",
                                                             "Skills")
    os.makedirs(out, exist_ok=True)
    write_tga(os.path.join(out, "ItemOwned.tga"), 512, 64, panel(512, 64, (24, 96, 52, 225), (170, 240, 190, 255)))
    write_tga(os.path.join(out, "ItemNotOwned.tga"), 512, 64,
              panel(512, 64, (16, 30, 58, 215), (120, 140, 175, 255)))
    write_tga(os.path.join(out, "ItemFrameSelected.tga"), 512, 64,
              panel(512, 64, (0, 0, 0, 0), (255, 214, 120, 255), rim_width=4.0))
    write_tga(os.path.join(out, "TileBack.tga"), 64, 64,
              panel(64, 64, (30, 170, 160, 255), (200, 250, 240, 255), rim_width=3.0, radius=10.0))
    write_tga(os.path.join(out, "Arrows.tga"), 128, 64, arrows())
    for kind in ("StuntBoost", "BoostStart", "Drafting", "Stunt"):
        write_tga(os.path.join(out, kind + ".tga"), 96, 96, icon(kind))
    write_tga(os.path.join(out, "StatsBackground.tga"), 256, 256, background())


if __name__ == "__main__":
    main()
