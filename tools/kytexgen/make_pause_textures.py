#!/usr/bin/env python3
"""The pause menu's glitch texture (UI/PauseGlitch): the lines effect reads
its red channel at (glitch amount, v) and slides that row of the frame
sideways by (red * 2 - 1) * 8 % of the screen's width where the value is
far enough from the middle. Every column is one glitch: mostly mid grey
(no shift), with a few bands of rows torn to one side or the other, more of
them towards the right. Written as a TGA file into data/Data/Textures/UI/
and listed in data/Data/AssetLists/Textures.json once (run from anywhere;
the output is committed). Pure arithmetic, so every run writes the same
bytes.

    tools/kytexgen/make_pause_textures.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte, hash01  # noqa: E402

WIDTH, HEIGHT = 64, 256
NAME = "UI/PauseGlitch"
SEED = 105


def bands(column):
    """(first row, row count, shift in -1..1) of one column's torn bands."""
    count = 2 + int(hash01(column, 0, SEED) * (3 + column * 6 / WIDTH))
    out = []
    for k in range(count):
        first = int(hash01(column, 1 + 3 * k, SEED) * HEIGHT)
        rows = 2 + int(hash01(column, 2 + 3 * k, SEED) * 14)
        shift = hash01(column, 3 + 3 * k, SEED) * 2.0 - 1.0
        # Never a band too faint to pass the effect's threshold.
        shift = shift * 0.75 + (0.25 if shift >= 0 else -0.25)
        out.append((first, rows, shift))
    return out


def picture():
    columns = []
    for x in range(WIDTH):
        red = [0.5] * HEIGHT
        for first, rows, shift in bands(x):
            for y in range(first, min(HEIGHT, first + rows)):
                red[y] = 0.5 + 0.5 * shift
        columns.append(red)
    # TGA rows run bottom first; v = 0 is the top row of the frame.
    return [[(clamp_byte(255 * columns[x][y]),) * 3 for x in range(WIDTH)] for y in reversed(range(HEIGHT))]


def list_texture(lists):
    path = os.path.join(lists, "Textures.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if '"%s"' % NAME in text:
        return
    body = text.rstrip("\n").split("\n")
    end = len(body) - 1
    while body[end].strip() == "}":
        end -= 1
    if not body[end].rstrip().endswith(","):
        body[end] = body[end].rstrip() + ","
    body.insert(end + 1, '  "%s": {"File": "Data/Textures/%s.tga"}' % (NAME, NAME))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(body) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = os.path.join(here, "..", "..", "data", "Data")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(data, "Textures")
    os.makedirs(os.path.join(out, "UI"), exist_ok=True)
    write_tga(os.path.join(out, NAME + ".tga"), WIDTH, HEIGHT, picture())
    if len(sys.argv) <= 1:
        list_texture(os.path.join(data, "AssetLists"))


if __name__ == "__main__":
    main()
