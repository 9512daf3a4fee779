#!/usr/bin/env python3
"""Writes a sample colour ramp for the "ShadowSSS" water family as a TGA
source for the texture converter.

Water/ColorRamp: 64 x 4, indexed by how much light passes through a wave
towards the eye (0 at the left, 1 at the right): a deep blue-green where
little does, warming to a bright turquoise where the sun shines through a
crest. The water multiplies its lit colour by twice the ramp, so the middle
(about 0.5 grey) leaves it unchanged.

Usage: make_color_ramp.py [output directory] (default data/Data/Textures/Water)
"""
import os
import sys

from tga_writer import write_tga

STOPS = [(0.0, (0.36, 0.44, 0.50)), (0.5, (0.48, 0.50, 0.50)), (1.0, (0.62, 0.86, 0.74))]


def colour(t):
    for (t0, c0), (t1, c1) in zip(STOPS, STOPS[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(int(round((a + (b - a) * f) * 255)) for a, b in zip(c0, c1))
    return tuple(int(round(k * 255)) for k in STOPS[-1][1])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "Data", "Textures", "Water")
    os.makedirs(out, exist_ok=True)
    row = [colour(x / 63.0) for x in range(64)]
    write_tga(os.path.join(out, "ColorRamp.tga"), 64, 4, [row] * 4)


if __name__ == "__main__":
    main()
