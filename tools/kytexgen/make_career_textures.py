#!/usr/bin/env python3
"""The career carousels' pictures, written as TGA files into
data/Data/Textures/UI/ (run from anywhere; the output is committed):

  SeriesIcons/S1.tga, S2.tga, S3.tga   the series: a cup, a pair of
                                       flags, and a diamond for the bonus
                                       series (on the menu pictures' panel)
  SelectionIcons/Track_Multi.tga       a championship's item: a podium
  SelectionIcons/Track_Opp5.tga        the harbour boss's event (a boss
                                       event shows its rival): a crown
  Overlays/Race.tga, Stunt.tga,        the game-type badges drawn over an
    Slalom.tga, Multi.tga              event's picture: a clear picture with
                                       a round badge in its top left corner
                                       (a flag, a ramp, two gates, a podium)
  Lock.tga                             drawn over a locked item: a dark veil
                                       with a padlock in the middle

Each is 320 x 240, the shape of the menu pictures, so that the overlays and
the lock lie exactly over the picture they mark.

    tools/kytexgen/make_career_textures.py [output folder]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, HERE)
from texgen_common import clamp_byte  # noqa: E402
from make_menu_textures import (CX, CY, GOLD, HEIGHT, WHITE, WIDTH, picture,  # noqa: E402
                                segment_distance, star)

BLUE = (120, 190, 255)


def box(px, py, x0, y0, x1, y1):
    """Signed distance to an axis-aligned box."""
    dx = max(x0 - px, px - x1)
    dy = max(y0 - py, py - y1)
    return math.hypot(max(dx, 0.0), max(dy, 0.0)) + min(max(dx, dy), 0.0)


def cup(px, py):
    bowl = max(math.hypot(px - CX, py - (CY - 35)) - 55, py - (CY - 35) - 40, (CY - 90) - py)
    stem = box(px, py, CX - 9, CY + 5, CX + 9, CY + 50)
    foot = box(px, py, CX - 45, CY + 50, CX + 45, CY + 64)
    handles = min(abs(math.hypot(px - (CX - 58), py - (CY - 45)) - 20) - 6,
                  abs(math.hypot(px - (CX + 58), py - (CY - 45)) - 20) - 6)
    return min(bowl, stem, foot, handles), GOLD


def flags(px, py):
    d = 1e9
    for side in (-1, 1):
        pole_x = CX + side * 50
        tip = pole_x - side * 75
        d = min(d, segment_distance(px, py, pole_x, CY + 75, pole_x, CY - 75) - 5,
                box(px, py, min(pole_x, tip), CY - 75, max(pole_x, tip), CY - 25))
    return d, BLUE


def diamond(px, py):
    d = (abs(px - CX) / 80 + abs(py - CY) / 90 - 1) * 60
    return d, GOLD


def podium(px, py):
    steps = min(box(px, py, CX - 30, CY - 20, CX + 30, CY + 70),
                box(px, py, CX - 95, CY + 5, CX - 32, CY + 70),
                box(px, py, CX + 32, CY + 25, CX + 95, CY + 70))
    top = star(CX + (px - CX) * 3.0, CY + (py - (CY - 60)) * 3.0)[0] / 3.0
    return min(steps, top), WHITE


def crown(px, py):
    """A band with three points, a jewel on each."""
    band = box(px, py, CX - 80, CY + 20, CX + 80, CY + 55)
    points = []
    for tip in (-70, 0, 70):
        # A triangle from the band up to its tip, by the distances to its sides.
        tx, ty = CX + tip, CY - 60
        left = segment_distance(px, py, tx - 42, CY + 22, tx, ty)
        right = segment_distance(px, py, tx + 42, CY + 22, tx, ty)
        inside = py >= ty and py <= CY + 22 and abs(px - tx) <= 42 * (py - ty) / (CY + 22 - ty)
        points.append(-min(left, right) if inside else min(left, right))
    jewels = min(math.hypot(px - (CX + tip), py - (CY - 64)) - 10 for tip in (-70, 0, 70))
    return min(band, min(points), jewels), GOLD


# Badges: centred at (54, 54), radius 40.
BX, BY, BR = 54.0, 54.0, 40.0


def badge_flag(px, py):
    pole = segment_distance(px, py, BX - 14, BY + 24, BX - 14, BY - 24) - 3
    cloth = box(px, py, BX - 14, BY - 24, BX + 18, BY - 2)
    return min(pole, cloth)


def badge_ramp(px, py):
    """A wedge rising to the right."""
    slope = (BY + 20 - (px - (BX - 24)) * 0.9) - py
    return max(px - (BX + 24), (BX - 24) - px, py - (BY + 20), slope * 0.7)


def badge_gates(px, py):
    return min(box(px, py, BX - 22, BY - 22, BX - 14, BY + 22), box(px, py, BX + 14, BY - 22, BX + 22, BY + 22),
               box(px, py, BX - 22, BY - 26, BX - 14, BY - 18) - 3, box(px, py, BX + 14, BY - 26, BX + 22, BY - 18) - 3)


def badge_podium(px, py):
    return min(box(px, py, BX - 8, BY - 16, BX + 8, BY + 20), box(px, py, BX - 26, BY - 2, BX - 10, BY + 20),
               box(px, py, BX + 10, BY + 6, BX + 26, BY + 20))


BADGES = {"Race": (badge_flag, (200, 40, 40)), "Stunt": (badge_ramp, (240, 130, 20)),
          "Slalom": (badge_gates, (30, 150, 70)), "Multi": (badge_podium, (120, 60, 180))}


def overlay(symbol, colour):
    rows = []
    for y in range(HEIGHT - 1, -1, -1):
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            disc = math.hypot(px - BX, py - BY) - BR
            cover = max(0.0, min(1.0, 0.5 - disc))
            rim = max(0.0, min(1.0, disc + 4.5))
            base = [colour[c] + (255 - colour[c]) * rim * 0.9 for c in range(3)]
            ink = max(0.0, min(1.0, 0.5 - symbol(px, py)))
            c = [base[i] + (255 - base[i]) * ink for i in range(3)]
            row.append((clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(255 * cover)))
        rows.append(row)
    return rows


def lock():
    rows = []
    for y in range(HEIGHT - 1, -1, -1):
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            body = box(px, py, CX - 42, CY - 10, CX + 42, CY + 55) - 6
            shackle = max(abs(math.hypot(px - CX, py - (CY - 10)) - 30) - 8, py - (CY - 10))
            legs = min(box(px, py, CX - 38, CY - 10, CX - 22, CY), box(px, py, CX + 22, CY - 10, CX + 38, CY))
            hole = min(math.hypot(px - CX, py - (CY + 16)) - 9, box(px, py, CX - 4, CY + 16, CX + 4, CY + 36))
            d = min(body, shackle, legs)
            ink = max(0.0, min(1.0, 0.5 - d))
            keyhole = max(0.0, min(1.0, 0.5 - hole)) * ink
            veil = (10, 14, 24, 150)
            metal = (200, 205, 215)
            c = [veil[i] + (metal[i] - veil[i]) * ink for i in range(3)]
            c = [c[i] * (1 - keyhole) + veil[i] * keyhole for i in range(3)]
            a = veil[3] + (255 - veil[3]) * ink
            row.append((clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(a)))
        rows.append(row)
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "Data", "Textures", "UI")
    pictures = {
        "SeriesIcons/S1": picture(cup),
        "SeriesIcons/S2": picture(flags),
        "SeriesIcons/S3": picture(diamond),
        "SelectionIcons/Track_Multi": picture(podium),
        "SelectionIcons/Track_Opp5": picture(crown),
        "Lock": lock(),
    }
    for name, (symbol, colour) in BADGES.items():
        pictures["Overlays/" + name] = overlay(symbol, colour)
    for name, rows in pictures.items():
        path = os.path.join(out, name + ".tga")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_tga(path, WIDTH, HEIGHT, rows)


if __name__ == "__main__":
    main()
