#!/usr/bin/env python3
"""The main menu's carousel pictures, written as TGA files into
data/Data/Textures/UI/Menu/ (run from anywhere; the output is committed):

  Career.tga       a gold star
  QuickRace.tga    three chevrons pointing ahead
  Challenge.tga    a stopwatch
  SplitScreen.tga  the screen cut in two, a boat's wake in each half
  Online.tga       a globe: its rim, the equator and a meridian's ellipse
  Settings.tga     a gear wheel
  Quit.tga         a cross

Each is 320 x 240: a deep blue panel darkening downward with a soft lighter
rim, the symbol in white or gold, antialiased.

    tools/kytexgen/make_menu_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

WIDTH, HEIGHT = 320, 240
CX, CY = WIDTH / 2.0, HEIGHT / 2.0
WHITE = (245, 248, 255)
GOLD = (255, 206, 90)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def star(px, py):
    """Signed distance to a five-pointed star of outer radius 80."""
    angle = math.atan2(py - CY, px - CX) + math.pi / 2
    r = math.hypot(px - CX, py - CY)
    sector = 2 * math.pi / 5
    a = (angle % sector) - sector / 2
    # The star's edge radius at this angle: between the outer 80 and inner 34.
    t = abs(a) / (sector / 2)
    edge = 34 + (80 - 34) * t ** 1.6
    return r - edge, GOLD


def chevrons(px, py):
    d = 1e9
    for k in range(3):
        x0 = CX - 70 + k * 55
        d = min(d, segment_distance(px, py, x0, CY - 55, x0 + 45, CY),
                segment_distance(px, py, x0 + 45, CY, x0, CY + 55))
    return d - 11, WHITE


def stopwatch(px, py):
    r = math.hypot(px - CX, py - CY + 5)
    ring = abs(r - 68) - 9
    hand = segment_distance(px, py, CX, CY - 5, CX + 30, CY - 45) - 7
    crown = segment_distance(px, py, CX, CY - 83, CX, CY - 100) - 9
    return min(ring, hand, crown), WHITE


def split_screen(px, py):
    frame = max(abs(px - CX) - 120, abs(py - CY) - 80)
    border = abs(frame) - 6
    divider = max(abs(px - CX) - 4, abs(py - CY) - 80)
    wakes = min(segment_distance(px, py, CX - 100, CY + 45, CX - 30, CY - 35),
                segment_distance(px, py, CX + 30, CY + 45, CX + 100, CY - 35)) - 8
    return min(border, divider, wakes), WHITE


def globe(px, py):
    r = math.hypot(px - CX, py - CY)
    rim = abs(r - 76) - 7
    equator = max(abs(py - CY) - 5, r - 76)
    # A meridian: an ellipse half as wide as the globe.
    ex, ey = (px - CX) / 38.0, (py - CY) / 76.0
    meridian = abs(math.hypot(ex, ey) - 1.0) * 38.0 - 5
    return min(rim, equator, meridian), WHITE


def gear(px, py):
    r = math.hypot(px - CX, py - CY)
    angle = math.atan2(py - CY, px - CX)
    teeth = 8
    tooth = 0.5 + 0.5 * math.cos(angle * teeth)
    outer = 62 + 18 * min(1.0, max(0.0, (tooth - 0.35) * 3))
    body = r - outer
    hole = 26 - r
    return max(body, hole), GOLD


def cross(px, py):
    d = min(segment_distance(px, py, CX - 60, CY - 60, CX + 60, CY + 60),
            segment_distance(px, py, CX - 60, CY + 60, CX + 60, CY - 60))
    return d - 14, WHITE


def panel(px, py):
    """The panel's colour and coverage at a pixel centre."""
    r = 28.0
    qx = max(abs(px - CX) - (CX - r), 0.0)
    qy = max(abs(py - CY) - (CY - r), 0.0)
    d = math.hypot(qx, qy) - r
    t = py / HEIGHT
    base = (24 - 12 * t, 52 - 26 * t, 104 - 50 * t)
    rim = max(0.0, min(1.0, d + 5.0))
    colour = tuple(base[c] + (150 - base[c]) * rim * 0.8 for c in range(3))
    return colour, max(0.0, min(1.0, 0.5 - d))


def picture(symbol):
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            colour, cover = panel(px, py)
            d, ink = symbol(px, py)
            amount = max(0.0, min(1.0, 0.5 - d))
            colour = [colour[c] + (ink[c] - colour[c]) * amount for c in range(3)]
            row.append((clamp_byte(colour[0]), clamp_byte(colour[1]), clamp_byte(colour[2]), clamp_byte(255 * cover)))
        rows.append(row)
    return rows


PICTURES = {
    "Career": star,
    "QuickRace": chevrons,
    "Challenge": stopwatch,
    "SplitScreen": split_screen,
    "Online": globe,
    "Settings": gear,
    "Quit": cross,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI", "Menu")
    os.makedirs(out, exist_ok=True)
    for name, symbol in PICTURES.items():
        write_tga(os.path.join(out, name + ".tga"), WIDTH, HEIGHT, picture(symbol))


if __name__ == "__main__":
    main()
