#!/usr/bin/env python3
"""Writes the sky models' cloud cubes as TGA sources for the texture
converter: Data/Textures/Sky/DayClouds.tga and DuskClouds.tga, and the
lower shader levels' cubes DayCloudsLow.tga and DuskCloudsLow.tga.

Each is six 64 x 64 faces side by side (+X, -X, +Y, -Y, +Z, -Z of the cube,
each face's rows top first as a cube face is sampled; the cube's +Y is the
world's up, as the shaders look it up with (x, z, -y)). The colour is the
clouds' and the alpha their cover: the sky material lays the clouds over
its own gradient by that cover. Cumulus-like blobs from a few octaves of
repeatable value noise over the sky dome, thinned towards the horizon so
that the haze there stays the sky's own and the clear blue between the
clouds shows; nothing below the horizon. The day's clouds are white with
grey undersides, the dusk's lit pink from the low sun.

The lower levels' cube (the sky material's LowDetail program) holds the
whole sky, its gradient with the clouds laid over it, for any tint: the
material's colour is tint * alpha + rgb. Its 128 x 128 faces take the
clouds as the GPU filters the 64 x 64 cube (bilinear, clamped at each
face's edges) and the gradient at their own texel centres, so the program
samples one cube where the full one samples the clouds and works the
gradient out per pixel (Data/Shaders/Glsl/Model.frag).

Usage: make_sky_textures.py [DATA_DIR]   (default: ../../data beside this script)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
from texgen_common import clamp_byte, hash01  # noqa: E402

EDGE = 64
LOW_EDGE = 128           # the gradient turns sharply at the horizon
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


def sky_terms(up):
    """(a, b) of the sky material's gradient at an elevation whose sine is
    `up`: its colour is tint * a + b. Above the horizon the haze (the tint
    mixed 65 % towards white) gives way to the tint by up^0.6; below it the
    haze darkens by up to a fifth over the first quarter."""
    if up >= 0.0:
        g = up ** 0.6
        return 0.35 + 0.65 * g, 0.65 * (1.0 - g)
    k = 1.0 - 0.2 * min(-up * 4.0, 1.0)
    return 0.35 * k, 0.65 * k


def cloud_faces(top, under, seed):
    """The cloud cube's texels as bytes: faces[face][row][col] = (r, g, b, a)."""
    faces = []
    for face in range(6):
        rows = []
        for row in range(EDGE):
            v = (row + 0.5) / EDGE * 2 - 1
            rows.append([cloud(direction(face, (col + 0.5) / EDGE * 2 - 1, v), top, under, seed)
                         for col in range(EDGE)])
        faces.append(rows)
    return faces


def bilinear(texels, s, t):
    """A face's texels filtered at (s, t) in [0, 1], clamped at its edges."""
    x, y = s * EDGE - 0.5, t * EDGE - 0.5
    x0, y0 = math.floor(x), math.floor(y)
    fx, fy = x - x0, y - y0
    def at(i, j):
        return texels[max(0, min(EDGE - 1, j))][max(0, min(EDGE - 1, i))]
    a, b, c, d = at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)
    return [((a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy) / 255.0
            for k in range(4)]


def write_low_cube(path, faces):
    rows = []
    for row in range(LOW_EDGE):
        t = (row + 0.5) / LOW_EDGE
        line = []
        for face in range(6):
            for col in range(LOW_EDGE):
                s = (col + 0.5) / LOW_EDGE
                x, up, z = direction(face, s * 2 - 1, t * 2 - 1)
                a, b = sky_terms(up / math.sqrt(x * x + up * up + z * z))
                cr, cg, cb, cover = bilinear(faces[face], s, t)
                rgb = [b * (1 - cover) + c * cover for c in (cr, cg, cb)]
                line.append(tuple(clamp_byte(v * 255.0) for v in rgb) + (clamp_byte(a * (1 - cover) * 255.0),))
        rows.append(line)
    write_tga(path, LOW_EDGE * 6, LOW_EDGE, rows[::-1])


def write_cube(path, faces):
    rows = [[texel for face in faces for texel in face[row]] for row in range(EDGE)]
    write_tga(path, EDGE * 6, EDGE, rows[::-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    out = os.path.join(data, "Data", "Textures", "Sky")
    os.makedirs(out, exist_ok=True)
    for name, (top, under, seed) in sorted(SKIES.items()):
        faces = cloud_faces(top, under, seed)
        path = os.path.join(out, name + ".tga")
        write_cube(path, faces)
        print(path)
        path = os.path.join(out, name + "Low.tga")
        write_low_cube(path, faces)
        print(path)


if __name__ == "__main__":
    main()
