#!/usr/bin/env python3
"""Writes the water's fresnel ramp as a TGA source for the texture converter.

Water/Fresnel: 64 x 4, indexed by the cosine of the angle between the view
ray and the surface normal (0 at the left, 1 at the right); each texel holds
Schlick's approximation of the reflected fraction for water (refractive
index 1.333, so 2 % head-on and all of it at grazing angles).

Usage: make_fresnel_texture.py [output directory] (default data/Data/Textures/Water)
"""
import os
import sys

from tga_writer import write_tga


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "Data", "Textures", "Water")
    os.makedirs(out, exist_ok=True)
    r0 = ((1.333 - 1.0) / (1.333 + 1.0)) ** 2
    row = []
    for x in range(64):
        cosine = x / 63.0
        f = r0 + (1.0 - r0) * (1.0 - cosine) ** 5
        g = int(round(f * 255))
        row.append((g, g, g))
    write_tga(os.path.join(out, "Fresnel.tga"), 64, 4, [row] * 4)


if __name__ == "__main__":
    main()
