#!/usr/bin/env python3
"""Writes the water's foam textures as TGA sources for the texture converter.

Water/Foam: 64 x 64 tileable value noise of four octaves (white foam
patches, grey in between). Water/FoamRamp: 64 x 4, a ramp from clear to
full foam that the water shader indexes with the foam amount. Both are
made from a fixed seed, so running the script again gives the same bytes.

Usage: make_foam_textures.py [output directory] (default data/Data/Textures/Water)
"""
import os
import sys

from tga_writer import write_tga


def lcg(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield state / 4294967296.0


def tileable_noise(size, octaves, seed):
    rand = lcg(seed)
    field = [[0.0] * size for _ in range(size)]
    amplitude, total = 1.0, 0.0
    cells = 4
    for _ in range(octaves):
        lattice = [[next(rand) for _ in range(cells)] for _ in range(cells)]
        step = size // cells
        for y in range(size):
            gy, fy = divmod(y, step)
            ty = fy / step
            ty = ty * ty * (3 - 2 * ty)
            for x in range(size):
                gx, fx = divmod(x, step)
                tx = fx / step
                tx = tx * tx * (3 - 2 * tx)
                a = lattice[gy % cells][gx % cells]
                b = lattice[gy % cells][(gx + 1) % cells]
                c = lattice[(gy + 1) % cells][gx % cells]
                d = lattice[(gy + 1) % cells][(gx + 1) % cells]
                top = a + (b - a) * tx
                bottom = c + (d - c) * tx
                field[y][x] += amplitude * (top + (bottom - top) * ty)
        total += amplitude
        amplitude *= 0.5
        cells *= 2
    return [[v / total for v in row] for row in field]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("data", "Data", "Textures", "Water")
    os.makedirs(out, exist_ok=True)
    noise = tileable_noise(64, 4, 0x0CEA)
    foam = []
    for row in noise:
        line = []
        for v in row:
            # Stretch the middle of the noise so patches read as foam.
            s = min(max((v - 0.3) / 0.4, 0.0), 1.0)
            g = int(round(s * 255))
            line.append((g, g, g))
        foam.append(line)
    write_tga(os.path.join(out, "Foam.tga"), 64, 64, foam)

    ramp_row = []
    for x in range(64):
        t = x / 63.0
        ramp_row.append((int(round(200 * t + 40 * t * t)), int(round(230 * t + 20 * t * t)), int(round(255 * t))))
    write_tga(os.path.join(out, "FoamRamp.tga"), 64, 4, [ramp_row] * 4)


if __name__ == "__main__":
    main()
