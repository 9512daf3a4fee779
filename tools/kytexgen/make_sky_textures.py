#!/usr/bin/env python3
"""Writes the sky models' cloud cubes as TGA sources for the texture
converter: Data/Textures/Sky/DayClouds.tga and DuskClouds.tga.

Each is six 64 x 64 faces side by side (+X, -X, +Y, -Y, +Z, -Z of the cube,
each face's rows top first as a cube face is sampled; the cube's +Y is the
world's up, as the shaders look it up with (x, z, -y)). The colour is the
clouds' and the alpha their cover: the sky material lays the clouds over
its own gradient by that cover. Cumulus-like blobs from a few octaves of
repeatable value noise over the sky dome, thinned towards the horizon so
that the haze there stays the sky's own and the clear blue between the
clouds shows; nothing below the horizon. The day's clouds are white with
grey undersides, the dusk's lit pink from the low sun.

Usage: make_sky_textures.py [DATA_DIR]   (default: ../../data beside this script)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
from texgen_common import clamp_byte, hash01  # noqa: E402

EDGE = 64
MAX_COVER = 0.7          # the clouds never hide the sky's colour wholly
# (top colour, underside colour, noise seed) of each sky's clouds.
SKIES = {
    "DayClouds": ((246, 248, 252), (178, 186, 200), 11),
    "DuskClouds": ((250, 190, 170), (120, 90, 120), 23),
}


def direction(face, u, v):
    """The cube-space direction a texel of a face looks along; u right, v down."""
    return [(1, -v, -u), (-1, -v, u), (u, 1, v), (u, -1, -v), (u, -v, 1), (-u, -v, -1)][face]


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = smooth(x - ix), smooth(y - iy)
    a, b = hash01(ix, iy, seed), hash01(ix + 1, iy, seed)
    c, d = hash01(ix, iy + 1, seed), hash01(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fbm(x, y, seed):
    total, amplitude, scale = 0.0, 0.5, 1.0
    for octave in range(4):
        total += amplitude * value_noise(x * scale, y * scale, seed + octave)
        amplitude *= 0.5
        scale *= 2.0
    return total / 0.9375


def cloud(d, top, under, seed):
    """(r, g, b, a) of the clouds seen along cube direction d."""
    x, up, z = d
    n = math.sqrt(x * x + up * up + z * z)
    x, up, z = x / n, up / n, z / n
    if up <= 0.0:
        return (top[0], top[1], top[2], 0)
    # The dome projected onto a cloud layer: far clouds crowd towards the
    # horizon and shrink there.
    lift = up + 0.12
    px, pz = 2.2 * x / lift, 2.2 * z / lift
    density = fbm(px, pz, seed)
    cover = max(0.0, min(1.0, (density - 0.47) * 3.5))
    cover *= min(1.0, up / 0.25) * MAX_COVER
    shade = max(0.0, min(1.0, (density - 0.47) * 2.5))   # thick middles darker underneath
    rgb = [t + (u - t) * shade * 0.6 for t, u in zip(top, under)]
    return (clamp_byte(rgb[0]), clamp_byte(rgb[1]), clamp_byte(rgb[2]), clamp_byte(cover * 255.0))


def write_cube(path, top, under, seed):
    rows = []
    for row in range(EDGE):
        v = (row + 0.5) / EDGE * 2 - 1
        line = []
        for face in range(6):
            for col in range(EDGE):
                u = (col + 0.5) / EDGE * 2 - 1
                line.append(cloud(direction(face, u, v), top, under, seed))
        rows.append(line)
    write_tga(path, EDGE * 6, EDGE, rows[::-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    out = os.path.join(data, "Data", "Textures", "Sky")
    os.makedirs(out, exist_ok=True)
    for name, (top, under, seed) in sorted(SKIES.items()):
        path = os.path.join(out, name + ".tga")
        write_cube(path, top, under, seed)
        print(path)


if __name__ == "__main__":
    main()
