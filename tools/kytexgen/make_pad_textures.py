#!/usr/bin/env python3
"""The pad icons of the split-screen controller assignment, written as TGA
files into data/Data/Textures/UI/Pads/ (run from anywhere; the output is
committed):

  Unknown.tga   a ring with a dot: a device of unknown kind
  GamePad.tga   a game pad with two grips, a cross and four buttons
  Simple.tga    a flat pad without grips, a cross and two buttons
  Remote.tga    an upright remote control with a cross and a button row

Each is 128 x 96, white on a clear ground with a dark rim so it reads on
any panel; the widget tints it by the pad's team. Antialiased.

    tools/kytexgen/make_pad_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

WIDTH, HEIGHT = 128, 96
CX, CY = WIDTH / 2.0, HEIGHT / 2.0
BODY = (245, 245, 245)
RIM = (40, 40, 48)
MARK = (70, 74, 86)


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = max(abs(px - cx) - (hw - r), 0.0)
    qy = max(abs(py - cy) - (hh - r), 0.0)
    inside = min(max(abs(px - cx) - (hw - r), abs(py - cy) - (hh - r)), 0.0)
    return math.hypot(qx, qy) + inside - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def cross(px, py, cx, cy, size, arm):
    return min(rounded_box(px, py, cx, cy, size, arm, 1.5), rounded_box(px, py, cx, cy, arm, size, 1.5))


def game_pad(px, py):
    body = min(rounded_box(px, py, CX, CY - 6, 46, 20, 14),
               circle(px, py, CX - 34, CY + 14, 16), circle(px, py, CX + 34, CY + 14, 16))
    marks = min(cross(px, py, CX - 30, CY - 4, 10, 3.5),
                circle(px, py, CX + 30, CY - 12, 4.5), circle(px, py, CX + 30, CY + 4, 4.5),
                circle(px, py, CX + 22, CY - 4, 4.5), circle(px, py, CX + 38, CY - 4, 4.5))
    return body, marks


def simple_pad(px, py):
    body = rounded_box(px, py, CX, CY, 54, 26, 10)
    marks = min(cross(px, py, CX - 30, CY, 11, 3.5), circle(px, py, CX + 22, CY + 6, 6), circle(px, py, CX + 36, CY - 6, 6))
    return body, marks


def remote(px, py):
    body = rounded_box(px, py, CX, CY, 20, 44, 9)
    marks = min(cross(px, py, CX, CY - 18, 10, 3.5), circle(px, py, CX, CY + 6, 5),
                circle(px, py, CX - 8, CY + 22, 3.5), circle(px, py, CX + 8, CY + 22, 3.5))
    return body, marks


def unknown(px, py):
    ring = abs(circle(px, py, CX, CY, 30)) - 7
    return ring, circle(px, py, CX, CY, 7)


def picture(shape):
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            body, marks = shape(px, py)
            rim_cover = max(0.0, min(1.0, 0.5 - (body - 3.0)))
            body_cover = max(0.0, min(1.0, 0.5 - body))
            mark_cover = max(0.0, min(1.0, 0.5 - marks)) * body_cover if shape is not unknown else \
                max(0.0, min(1.0, 0.5 - marks))
            colour = [RIM[c] + (BODY[c] - RIM[c]) * body_cover for c in range(3)]
            colour = [colour[c] + (MARK[c] - colour[c]) * mark_cover for c in range(3)]
            if shape is unknown:
                # The dot stands alone in the ring's middle.
                cover = max(rim_cover, max(0.0, min(1.0, 0.5 - (marks - 3.0))))
                dot = max(0.0, min(1.0, 0.5 - marks))
                colour = [RIM[c] + (BODY[c] - RIM[c]) * max(body_cover, dot) for c in range(3)]
            else:
                cover = rim_cover
            row.append((clamp_byte(colour[0]), clamp_byte(colour[1]), clamp_byte(colour[2]), clamp_byte(255 * cover)))
        rows.append(row)
    return rows


PICTURES = {"Unknown": unknown, "GamePad": game_pad, "Simple": simple_pad, "Remote": remote}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI", "Pads")
    os.makedirs(out, exist_ok=True)
    for name, shape in PICTURES.items():
        write_tga(os.path.join(out, name + ".tga"), WIDTH, HEIGHT, picture(shape))


if __name__ == "__main__":
    main()
