#!/usr/bin/env python3
"""The mini map's, stunt chain's and touch controls' HUD pictures, written
as TGA files into data/Data/Textures/UI/ (run from anywhere; the output is
committed):

  HUDMiniMapMask.tga      the map window's shape: a disc with a soft rim in
                          its alpha, 128 x 128
  HUDMapOwner.tga         the player's own boat: a yellow arrowhead with a
                          dark rim pointing up, 24 x 24
  HUDMapBoat.tga          the other boats: a white arrowhead (the marker
                          type's colour tints it), 20 x 20
  HUDMapGate.tga          a gate: a white ring, 12 x 12
  HUDStuntTile.tga        a stunt chain tile: a dark rounded square, 64 x 64
  HUDStuntArrowUp.tga     the chain's up arrow (flipped for down), 32 x 32
  HUDStuntArrowOut.tga    the chain's sideways arrow, pointing left
                          (mirrored for right), 32 x 32
  HUDTouchArrow.tga       the steering touch control, pointing left, and
  HUDTouchArrowPressed.tga  its lit picture, 96 x 96
  HUDTouchBoost.tga       the boost touch button, and
  HUDTouchBoostPressed.tga  its lit picture, 96 x 96

    tools/kytexgen/make_hud_map_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402


def cover(d):
    """Coverage of a pixel at signed distance d (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def picture(size, texel):
    """Rows bottom first; texel(px, py) takes pixel-centre coordinates with
    y growing upward from the centre and returns (r, g, b, a) floats."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b, a = texel(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0)
            row.append((clamp_byte(r), clamp_byte(g), clamp_byte(b), clamp_byte(255 * a)))
        rows.append(row)
    return rows


def triangle_distance(px, py, points):
    """Signed distance from a convex triangle (anticlockwise points)."""
    d = -1e9
    for i in range(3):
        ax, ay = points[i]
        bx, by = points[(i + 1) % 3]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        # Outward normal of an anticlockwise edge.
        d = max(d, ((px - ax) * ey - (py - ay) * ex) / length)
    return d


def arrowhead(size, fill, rim):
    s = size / 2.0
    points = [(0.0, s - 1.5), (-s * 0.75, -s + 2.0), (s * 0.75, -s + 2.0)]

    def texel(px, py):
        d = triangle_distance(px, py, points)
        inner = cover(d + 2.0)
        c = [rim[i] + (fill[i] - rim[i]) * inner for i in range(3)]
        return (c[0], c[1], c[2], cover(d))
    return picture(size, texel)


def mask():
    return picture(128, lambda px, py: (255, 255, 255, max(0.0, min(1.0, (62.0 - math.hypot(px, py)) / 3.0))))


def ring(size):
    def texel(px, py):
        d = abs(math.hypot(px, py) - size / 2.0 + 2.5) - 1.5
        return (255, 255, 255, cover(d))
    return picture(size, texel)


def box_distance(px, py, half, radius):
    qx, qy = abs(px) - (half - radius), abs(py) - (half - radius)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius


def tile():
    def texel(px, py):
        d = box_distance(px, py, 30.0, 10.0)
        rim = cover(-d - 3.0)
        c = [20 + 100 * (1 - rim), 40 + 150 * (1 - rim), 70 + 185 * (1 - rim)]
        return (c[0], c[1], c[2], cover(d) * (0.85 if rim > 0.5 else 1.0))
    return picture(64, texel)


def chain_arrow(direction):
    """An arrow of 32 pixels: "up" or "left"."""
    def texel(px, py):
        x, y = (px, py) if direction == "up" else (py, -px)
        head = triangle_distance(x, y, [(0.0, 13.0), (-11.0, 1.0), (11.0, 1.0)])
        shaft = max(abs(x) - 4.0, abs(y + 5.0) - 7.0)
        d = min(head, shaft)
        return (255, 230, 120, cover(d))
    return picture(32, texel)


def touch_arrow(lit):
    def texel(px, py):
        disc = math.hypot(px, py) - 44.0
        arrow = triangle_distance(px, py, [(-24.0, 0.0), (14.0, -22.0), (14.0, 22.0)])
        base = (255, 200, 60) if lit else (40, 60, 90)
        c = [255 if arrow < 0 else base[i] for i in range(3)]
        a = cover(disc) * (0.85 if lit else 0.55)
        return (c[0], c[1], c[2], max(a, cover(arrow)))
    return picture(96, texel)


def touch_boost(lit):
    def texel(px, py):
        disc = math.hypot(px, py) - 44.0
        chevron = 99.0
        for base in (-14.0, 4.0):
            chevron = min(chevron, abs((py - base) - (14.0 - abs(px))) - 3.5 if abs(px) < 18 else 99.0)
        base_color = (60, 220, 255) if lit else (20, 90, 140)
        c = [255 if chevron < 0 else base_color[i] for i in range(3)]
        a = cover(disc) * (0.9 if lit else 0.6)
        return (c[0], c[1], c[2], max(a, cover(chevron)))
    return picture(96, texel)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "HUDMiniMapMask": (128, mask()),
        "HUDMapOwner": (24, arrowhead(24, (255, 220, 40), (40, 30, 0))),
        "HUDMapBoat": (20, arrowhead(20, (255, 255, 255), (90, 90, 90))),
        "HUDMapGate": (12, ring(12)),
        "HUDStuntTile": (64, tile()),
        "HUDStuntArrowUp": (32, chain_arrow("up")),
        "HUDStuntArrowOut": (32, chain_arrow("left")),
        "HUDTouchArrow": (96, touch_arrow(False)),
        "HUDTouchArrowPressed": (96, touch_arrow(True)),
        "HUDTouchBoost": (96, touch_boost(False)),
        "HUDTouchBoostPressed": (96, touch_boost(True)),
    }
    for name, (size, rows) in pictures.items():
        write_tga(os.path.join(out, name + ".tga"), size, size, rows)


if __name__ == "__main__":
    main()
