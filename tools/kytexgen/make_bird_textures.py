#!/usr/bin/env python3
"""The flock's bird atlas: four frames of a gliding gull's wing beat, one
frame per 32-pixel row (frame 0 at the foot of the picture, since texture
coordinates run from the top row down and frame f takes v from
1 - (f + 1) / 4 to 1 - f / 4), white on clear so that each bird's colour
tints it. Written as data/Data/Textures/Birds/Gull.tga (run from anywhere;
the output is committed).

    tools/kytexgen/make_bird_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402

SIZE = 32
FRAMES = 4
# Wing-tip lift per frame, in frame heights: up, level, down, level.
LIFTS = (0.28, 0.0, -0.22, 0.0)
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def covered(u, h, lift):
    """Whether the bird covers (u, h) of one frame, both in [0, 1)."""
    x = abs(u - 0.5) * 2.0          # 0 at the body, 1 at a wing tip
    if x > 0.95:
        return False
    # Each wing bends at the wrist: the inner half rises by half the lift.
    centre = 0.5 + (lift * x * 0.5 if x < 0.5 else lift * (0.25 + (x - 0.5) * 1.5))
    thickness = 0.09 * (1.0 - 0.6 * x) + 0.02
    if abs(h - centre) < thickness:
        return True
    # The body and head.
    return x < 0.12 and abs(h - 0.48) < 0.14


def atlas():
    rows = []
    for f in range(FRAMES):
        for y in range(SIZE):
            h = (y + 0.5) / SIZE
            rows.append([WHITE if covered((x + 0.5) / SIZE, h, LIFTS[f]) else CLEAR for x in range(SIZE)])
    return SIZE, SIZE * FRAMES, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "Birds")
    os.makedirs(out, exist_ok=True)
    w, h, rows = atlas()
    write_tga(os.path.join(out, "Gull.tga"), w, h, rows)


if __name__ == "__main__":
    main()
