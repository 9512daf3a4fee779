#!/usr/bin/env python3
"""The boats' decal and racing-number pictures and the video-lines textures,
written as TGA files under data/Data/Textures/ (run from anywhere; the output
is committed).

Decals/<name>: 32 x 32 pictures in their own colours, drawn on the right
half of a boat's decal texture and shown by the decal toast: every decal of
the "Decals" sheet has one. Decals/Numbers/NN: 32 x 32 number pictures
whose channels are weights, not colours: green the digits (the boat's second
colour) and blue their outline (its third), and red the plate round them
(its first); alpha covers the digits and their outline only, so the plate
that a thumbnail lays under the number (and the hull's own paint) shows
through round them; every number from 00 to 99 has one, for the garage's
number grid. Decals/Numbers/ThumbnailMask: the plate under a number's
thumbnail, white where the pictures' plate lies (tinted with the boat's
first colour).
UI/Video_Lines and UI/Video_LinesAR: the scan lines of the front end's lines
effect and of the AR look, one repeat each, bright rows in red.

    tools/kytexgen/make_decal_textures.py [textures folder]
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402

SIZE = 32
# Every racing number a boat can carry.
NUMBERS = list(range(0, 100))


def coverage(d, soft=0.75):
    """Antialiased inside test for a signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d / soft))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# Seven segments of a digit cell 0..1 x 0..1 (y down): a top, b top right,
# c bottom right, d bottom, e bottom left, f top left, g middle.
SEGMENTS = {"a": (0, 0, 1, 0), "b": (1, 0, 1, 0.5), "c": (1, 0.5, 1, 1), "d": (0, 1, 1, 1),
            "e": (0, 0.5, 0, 1), "f": (0, 0, 0, 0.5), "g": (0, 0.5, 1, 0.5)}
DIGITS = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc",
          8: "abcdefg", 9: "abcdfg"}


def digit_distance(digit, x, y, left, top, width, height):
    """Distance in pixels from (x, y) to the strokes of a digit in a cell."""
    best = 1e9
    for s in DIGITS[digit]:
        ax, ay, bx, by = SEGMENTS[s]
        best = min(best, segment_distance(x, y, left + ax * width, top + ay * height,
                                          left + bx * width, top + by * height))
    return best


def plate_coverage(x, y):
    """The plate: a rounded square inset by two pixels."""
    px, py = abs(x - SIZE / 2) - (SIZE / 2 - 5), abs(y - SIZE / 2) - (SIZE / 2 - 5)
    return coverage(math.hypot(max(px, 0), max(py, 0)) + min(max(px, py), 0) - 3)


def mask_picture():
    rows = []
    for row in range(SIZE):
        y = SIZE - 1 - row + 0.5
        rows.append([(255, 255, 255, clamp_byte(255 * plate_coverage(col + 0.5, y))) for col in range(SIZE)])
    return rows


def number_picture(number):
    text = "%02d" % number
    cells = len(text)
    stroke, outline = 1.6, 1.3
    cell_w, cell_h, gap = (SIZE - 12 - (cells - 1) * 5) / cells, SIZE - 14, 5
    rows = []
    for row in range(SIZE):  # bottom row first
        y = SIZE - 1 - row + 0.5
        out = []
        for col in range(SIZE):
            x = col + 0.5
            plate = plate_coverage(x, y)
            d = min(digit_distance(int(ch), x, y, 6 + i * (cell_w + gap), 7, cell_w, cell_h)
                    for i, ch in enumerate(text))
            fill = coverage(d - stroke)
            edge = coverage(d - stroke - outline) - fill
            # The number's own coverage is the alpha; where it is partial
            # the weights still add up to one, so an edge texel keeps its
            # colour and only fades.
            ink = fill + edge
            if ink > 0.0:
                out.append((0, clamp_byte(255 * fill / ink), clamp_byte(255 * edge / ink), clamp_byte(255 * ink)))
            else:
                out.append((clamp_byte(255 * plate), 0, 0, 0))
        rows.append(out)
    return rows


def decal_picture(shape):
    rows = []
    for row in range(SIZE):
        v = (SIZE - 1 - row + 0.5) / SIZE  # top-down
        out = []
        for col in range(SIZE):
            u = (col + 0.5) / SIZE
            colour, a = (0, 0, 0), 0.0
            if shape == "Chicken":
                body = coverage((math.hypot(u - 0.5, v - 0.58) - 0.28) * SIZE)
                comb = max(coverage((math.hypot(u - x0, v - 0.26) - 0.07) * SIZE) for x0 in (0.42, 0.52, 0.62))
                beak = coverage(max(abs(v - 0.52) - 0.05 - (0.86 - u) * 0.5, u - 0.86, 0.7 - u) * SIZE)
                eye = coverage((math.hypot(u - 0.6, v - 0.46) - 0.04) * SIZE)
                if body or comb or beak:
                    colour = (250, 250, 240)
                    if comb > body:
                        colour = (220, 30, 30)
                    if beak > max(body, comb) * 0.5:
                        colour = (250, 170, 20)
                    a = max(body, comb, beak)
                if eye > 0.5:
                    colour = (20, 20, 20)
            elif shape == "Stripes":
                band = (u + v) * 3.0 % 1.0
                a = coverage((abs(band - 0.5) - 0.22) * SIZE / 3)
                colour = (255, 255, 255) if int((u + v) * 3.0) % 2 else (20, 20, 20)
            elif shape == "Anchor":
                shank = coverage(max(abs(u - 0.5) - 0.045, abs(v - 0.5) - 0.3) * SIZE)
                ring = coverage((abs(math.hypot(u - 0.5, v - 0.17) - 0.07) - 0.03) * SIZE)
                stock = coverage(max(abs(u - 0.5) - 0.2, abs(v - 0.3) - 0.035) * SIZE)
                r = math.hypot(u - 0.5, v - 0.52)
                arm = coverage((abs(r - 0.3) - 0.045) * SIZE) if v > 0.6 else 0.0
                flukes = max(coverage((math.hypot(u - x0, v - 0.72) - 0.07) * SIZE) for x0 in (0.22, 0.78))
                a = max(shank, ring, stock, arm, flukes)
                colour = (30, 60, 140)
            elif shape == "Star":
                ang = math.atan2(v - 0.5, u - 0.5)
                r = math.hypot(u - 0.5, v - 0.5)
                edge = 0.22 + 0.18 * (0.5 + 0.5 * math.cos(5 * ang + math.pi / 2))
                a = coverage((r - edge) * SIZE)
                colour = (255, 215, 40)
            out.append(colour + (clamp_byte(255 * a),))
        rows.append(out)
    return rows


def lines(height, dark):
    """One repeat of scan lines, 4 pixels wide: the bright rows then the dark."""
    rows = []
    for row in range(height):  # bottom first
        y = height - 1 - row
        level = 255 if y < height - dark else 70
        rows.append([(level, level, level, 255)] * 4)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures")
    os.makedirs(os.path.join(out, "Decals", "Numbers"), exist_ok=True)
    os.makedirs(os.path.join(out, "UI"), exist_ok=True)
    for name in ("Chicken", "Stripes", "Star", "Anchor"):
        write_tga(os.path.join(out, "Decals", name + ".tga"), SIZE, SIZE, decal_picture(name))
    for n in NUMBERS:
        write_tga(os.path.join(out, "Decals", "Numbers", "%02d.tga" % n), SIZE, SIZE, number_picture(n))
    write_tga(os.path.join(out, "Decals", "Numbers", "ThumbnailMask.tga"), SIZE, SIZE, mask_picture())
    write_tga(os.path.join(out, "UI", "Video_Lines.tga"), 4, 4, lines(4, 2))
    write_tga(os.path.join(out, "UI", "Video_LinesAR.tga"), 4, 3, lines(3, 1))
    if len(sys.argv) <= 1:
        list_pictures(os.path.join(here, "..", "..", "data", "Data", "AssetLists"))


def list_pictures(lists):
    """Lists the number pictures as texture data and the mask as a texture
    where the asset lists lack them."""
    for file_name, names in (("TextureData.json", ["Decals/Numbers/%02d" % n for n in NUMBERS]),
                             ("Textures.json", ["Decals/Numbers/ThumbnailMask"])):
        path = os.path.join(lists, file_name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        held = json.loads(text)
        missing = ['  "%s": {"File": "Data/Textures/%s.tga"}' % (n, n) for n in names if n not in held]
        if not missing:
            continue
        body = text.rstrip().rstrip("}").rstrip()
        text = body + ",\n" + ",\n".join(missing) + "\n}\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
