#!/usr/bin/env python3
"""The race HUD's pictures, written as TGA files into data/Data/Textures/UI/
(run from anywhere; the output is committed):

  HUDBoostBar.tga        the boost meter's bar in three thirds: the filled
                         bar (a bright cyan gradient with a light rim), the
                         potential bar (the same shape, dim and
                         translucent) and the empty slot (dark, faint, with
                         a pale rim), each 32 x 64
  HUDBoostIndicator.tga  the boost hint: a cyan disc with a white double
                         chevron pointing up, 64 x 64
  TableRow.tga           a results table's row: a translucent navy rounded
                         bar with a light rim, 256 x 32; TableRowHighlight
                         the same in gold (the player's row),
                         TableRowSelection in cyan (the pad's selection)

    tools/kytexgen/make_hud_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

BAR_W, BAR_H = 32, 64


def box_distance(x, y, w, h, r):
    """Signed distance (pixels, negative inside) from a rounded box."""
    qx = abs(x - w / 2.0) - (w / 2.0 - r)
    qy = abs(y - h / 2.0) - (h / 2.0 - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def bar_pixel(x, y, top, bottom, rim, alpha):
    t = y / (BAR_H - 1)
    d = box_distance(x + 0.5, y + 0.5, BAR_W, BAR_H, 6.0) + 2.0
    cover = max(0.0, min(1.0, 0.5 - d))
    rim_amount = max(0.0, min(1.0, d + 3.5))
    c = [bottom[i] + (top[i] - bottom[i]) * t for i in range(3)]
    c = [c[i] + (rim[i] - c[i]) * rim_amount for i in range(3)]
    return (clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(255 * alpha * cover))


def boost_bar():
    rows = []
    for y in range(BAR_H):  # bottom row first
        row = [bar_pixel(x, y, (150, 240, 255), (20, 140, 230), (230, 252, 255), 1.0) for x in range(BAR_W)]
        row += [bar_pixel(x, y, (120, 170, 200), (60, 100, 140), (200, 220, 240), 0.45) for x in range(BAR_W)]
        row += [bar_pixel(x, y, (40, 56, 76), (20, 30, 46), (170, 200, 225), 0.4) for x in range(BAR_W)]
        rows.append(row)
    return rows


def indicator():
    size = 64
    rows = []
    for y in range(size):  # bottom row first
        row = []
        for x in range(size):
            px, py = x + 0.5 - size / 2, y + 0.5 - size / 2
            disc = max(0.0, min(1.0, size / 2 - 1 - math.hypot(px, py)))
            # Two chevrons pointing up (y grows upward in the bottom-first rows).
            chevron = 0.0
            for base in (-14.0, 2.0):
                d = abs((py - base) - (12.0 - abs(px))) if abs(px) < 16 else 99.0
                chevron = max(chevron, max(0.0, min(1.0, 3.5 - d)))
            c = [30 + 225 * chevron, 150 + 105 * chevron, 230 + 25 * chevron]
            row.append((clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(255 * disc)))
        rows.append(row)
    return rows


ROW_W, ROW_H = 256, 32
ROW_COLOURS = {
    "TableRow": ((40, 70, 120), (20, 40, 80), (150, 180, 220), 0.8),
    "TableRowHighlight": ((255, 214, 120), (200, 140, 40), (255, 240, 200), 0.9),
    "TableRowSelection": ((120, 230, 255), (30, 140, 220), (230, 252, 255), 0.9),
}


def table_row(top, bottom, rim, alpha):
    rows = []
    for y in range(ROW_H):  # bottom row first
        t = y / (ROW_H - 1)
        row = []
        for x in range(ROW_W):
            d = box_distance(x + 0.5, y + 0.5, ROW_W, ROW_H, 8.0) + 1.0
            cover = max(0.0, min(1.0, 0.5 - d))
            rim_amount = max(0.0, min(1.0, d + 2.5))
            c = [bottom[i] + (top[i] - bottom[i]) * t for i in range(3)]
            c = [c[i] + (rim[i] - c[i]) * rim_amount for i in range(3)]
            row.append((clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(255 * alpha * cover)))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    write_tga(os.path.join(out, "HUDBoostBar.tga"), 3 * BAR_W, BAR_H, boost_bar())
    write_tga(os.path.join(out, "HUDBoostIndicator.tga"), 64, 64, indicator())
    for name, colours in ROW_COLOURS.items():
        write_tga(os.path.join(out, name + ".tga"), ROW_W, ROW_H, table_row(*colours))


if __name__ == "__main__":
    main()
