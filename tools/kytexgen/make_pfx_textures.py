#!/usr/bin/env python3
"""The particle textures: a spray droplet cluster, a soft mist puff, a
4 x 2 flip-book of a spray burst breaking up, the heat haze's tiling
offset noise and the streaked band that trails and ribbons repeat along
their length, written as TGA files into
data/Data/Textures/Pfx/ (run from anywhere; the output is committed). The
speckle comes from an integer hash, so every run writes the same bytes.

    tools/kytexgen/make_pfx_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte, hash01  # noqa: E402


def puff(u, v, radius, softness):
    """1 at the centre of a cell in (u, v) in [-1, 1], fading to 0 at `radius`."""
    d = math.hypot(u, v)
    return max(0.0, min(1.0, (radius - d) / softness))


def droplets(u, v, size, seed, count, spread):
    """The brightest of `count` small droplets scattered within `spread`."""
    best = 0.0
    for i in range(count):
        a = hash01(i, 1, seed) * 2 * math.pi
        r = math.sqrt(hash01(i, 2, seed)) * spread
        cx, cy = r * math.cos(a), r * math.sin(a)
        s = size * (0.5 + hash01(i, 3, seed))
        best = max(best, puff(u - cx, v - cy, s, s * 0.6))
    return best


def spray(size=64):
    """White droplets over a faint core: the jet's spray."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            core = puff(u, v, 0.9, 0.9) ** 2 * 0.45
            a = max(core, droplets(u, v, 0.13, 11, 24, 0.75))
            row.append((255, 255, 255, clamp_byte(255 * a)))
        rows.append(row)
    return size, size, rows


def mist(size=64):
    """A round puff, brightest in the middle, gone at the edge."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
            a = math.exp(-4.0 * (u * u + v * v)) * puff(u, v, 1.0, 0.25)
            row.append((255, 255, 255, clamp_byte(255 * a)))
        rows.append(row)
    return size, size, rows


def flip_book(cell=32, columns=4, rows_=2):
    """Eight frames of a burst: a tight ball of droplets that spreads and
    thins. Frame 0 is the top-left cell, frames run along the rows."""
    width, height = cell * columns, cell * rows_
    rows = []
    for y in range(height):  # bottom row first
        row = []
        top_down = height - 1 - y
        for x in range(width):
            frame = (top_down // cell) * columns + x // cell
            t = frame / float(columns * rows_ - 1)
            u = ((x % cell) + 0.5) / cell * 2 - 1
            v = ((top_down % cell) + 0.5) / cell * 2 - 1
            a = droplets(u, v, 0.22 - 0.1 * t, 5 + frame, 12, 0.2 + 0.6 * t) * (1.0 - 0.7 * t)
            row.append((255, 255, 255, clamp_byte(255 * a)))
        rows.append(row)
    return width, height, rows


def heat_haze_noise(size=64, cells=8):
    """Smooth value noise that tiles: red and green are the x and y offsets
    (128 none), from two independent lattices of `cells` x `cells`."""
    def lattice(cx, cy, seed):
        return hash01(cx % cells, cy % cells, seed)

    def smooth(x, y, seed):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = lattice(x0, y0, seed) * (1 - tx) + lattice(x0 + 1, y0, seed) * tx
        b = lattice(x0, y0 + 1, seed) * (1 - tx) + lattice(x0 + 1, y0 + 1, seed) * tx
        return a * (1 - ty) + b * ty

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.append((clamp_byte(255 * smooth(x, y, 31)), clamp_byte(255 * smooth(x, y, 47)), 128, 255))
        rows.append(row)
    return size, size, rows


def trail(width=64, height=32):
    """A band across v (bright along its middle, gone at both edges) with
    faint streaks that run along u; every column is the same, so the band
    repeats seamlessly along the trail."""
    rows = []
    for y in range(height):
        v = (y + 0.5) / height
        across = math.sin(math.pi * v) ** 1.5
        streak = 0.75 + 0.25 * hash01(y, 0, 53)
        a = across * streak
        rows.append([(255, 255, 255, clamp_byte(255 * a))] * width)
    return width, height, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "Pfx")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, rows) in (("Spray", spray()), ("Mist", mist()), ("SprayFlipBook", flip_book()),
                               ("HeatHazeNoise", heat_haze_noise()), ("Trail", trail())):
        write_tga(os.path.join(out, name + ".tga"), w, h, rows)


if __name__ == "__main__":
    main()
