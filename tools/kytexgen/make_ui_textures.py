#!/usr/bin/env python3
"""The UI screens' textures: the panel behind texts, the two border textures
of outlined boxes, the game's logo and the two key pictures of the help page
(the arrow keys and the space bar), written as TGA files into
data/Data/Textures/UI/ (run from anywhere; the output is committed).

    tools/kytexgen/make_ui_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402


def panel(size=64):
    """A dark blue panel, lighter towards the top, nearly opaque."""
    rows = []
    for y in range(size):  # bottom row first
        t = y / (size - 1)
        rows.append([(clamp_byte(12 + 18 * t), clamp_byte(28 + 30 * t), clamp_byte(52 + 40 * t), 225)
                     for _ in range(size)])
    return size, size, rows


def border(size=64, soft=1.5, ring=None):
    """Four quarter corners of a disc (each quarter is one corner piece of
    the outline): white inside, transparent outside, an antialiased edge;
    with `ring` only a band of that width inside the edge is lit."""
    r = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            a = max(0.0, min(1.0, (r - d) / soft))
            if ring is not None:
                a *= max(0.0, min(1.0, (d - (r - ring)) / soft))
            row.append((255, 255, 255, clamp_byte(255 * a)))
        rows.append(row)
    return size, size, rows


def logo(width=256, height=128):
    """The game's emblem: an orange hull riding a blue swell under a wake
    arc, on transparent ground."""
    rows = []
    for y in range(height):
        yy = height - 1 - y  # top-down coordinate
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width, (yy + 0.5) / height
            colour, alpha = (0, 0, 0), 0.0
            swell = 0.72 + 0.06 * math.sin(u * 2 * math.pi * 1.5)
            if v > swell:  # the water below the swell line
                colour, alpha = (30, 110, 200), min(1.0, (v - swell) * 40)
            wake = abs(math.hypot(u - 0.5, (v - 1.05) * 2) - 0.62)
            if wake < 0.025 and v < swell:
                colour, alpha = (235, 245, 255), 1.0 - wake / 0.025
            # The hull: a wedge from (0.3, 0.48) to (0.74, 0.66), bow to the right.
            top, bottom = 0.50, 0.64
            if top <= v <= bottom and 0.28 <= u <= 0.76:
                bow = 0.76 - (v - top) / (bottom - top) * 0.10
                if u <= bow:
                    colour, alpha = (245, 140, 30), 1.0
            if 0.40 <= u <= 0.52 and 0.40 <= v < 0.50:  # the cockpit
                colour, alpha = (250, 250, 250), 1.0
            row.append(colour + (clamp_byte(255 * alpha),))
        rows.append(row)
    return width, height, rows


def key_caps(width, height, caps, arrows):
    """Light key caps with rounded corners on transparent ground; `caps` are
    (x0, y0, x1, y1) in top-down pixels, `arrows` the direction of the
    triangle drawn on each cap ('up', 'down', 'left', 'right' or None)."""
    pix = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for (x0, y0, x1, y1), arrow in zip(caps, arrows):
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        hw, hh, r = (x1 - x0) / 2.0, (y1 - y0) / 2.0, 10.0
        for y in range(y0, y1):
            for x in range(x0, x1):
                # Distance outside the rounded rectangle; the cap's edge antialiased.
                qx, qy = max(abs(x + 0.5 - cx) - (hw - r), 0.0), max(abs(y + 0.5 - cy) - (hh - r), 0.0)
                a = max(0.0, min(1.0, r - math.hypot(qx, qy)))
                if a <= 0.0:
                    continue
                shade = 0.82 + 0.18 * (1.0 - (y - y0) / max(1.0, y1 - y0))
                colour = (clamp_byte(230 * shade), clamp_byte(236 * shade), clamp_byte(245 * shade))
                edge = r - math.hypot(qx, qy)
                if edge < 3.0:  # the cap's darker rim
                    colour = (120, 130, 150)
                if arrow:
                    u, v = (x + 0.5 - cx) / hh, (y + 0.5 - cy) / hh
                    along, across = {"up": (-v, u), "down": (v, u), "left": (-u, v), "right": (u, v)}[arrow]
                    if -0.35 <= along <= 0.4 and abs(across) <= (0.4 - along) * 0.75:
                        colour = (20, 40, 80)
                pix[y][x] = colour + (clamp_byte(255 * a),)
    return width, height, list(reversed(pix))  # bottom row first


def arrow_keys():
    """The four arrow keys in their usual cluster: up above left, down, right."""
    k, g = 72, 8
    caps = [(k + g, 0, 2 * k + g, k), (0, k + g, k, 2 * k + g), (k + g, k + g, 2 * k + g, 2 * k + g),
            (2 * k + 2 * g, k + g, 3 * k + 2 * g, 2 * k + g)]
    return key_caps(3 * k + 2 * g, 2 * k + g, caps, ["up", "left", "down", "right"])


def space_bar():
    return key_caps(320, 72, [(0, 0, 320, 72)], [None])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, rows) in (("Panel", panel()), ("BorderInside", border(ring=None)),
                               ("BorderOutside", border(soft=3.0)), ("Logo", logo()),
                               ("KeysArrows", arrow_keys()), ("KeySpace", space_bar())):
        write_tga(os.path.join(out, name + ".tga"), w, h, rows)


if __name__ == "__main__":
    main()
