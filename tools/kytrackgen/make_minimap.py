#!/usr/bin/env python3
"""The sample course's top-down map for the HUD's mini map, and its
"MiniMapDB" entries (run from anywhere; the output is committed):

  data/Data/Textures/UI/MiniMaps/Sample.tga   512 x 512 texels of 1 m round
                                               the origin: clear water, the
                                               40 m corridor of the loop
                                               lightly tinted, the racing
                                               line, the gates across the
                                               corridor (the start line
                                               checked, the checkpoints
                                               amber), the jetty and the
                                               two rocks
  data/Data/DBs/MiniMapDB.json                 "Default": the window's look
                                               and the marker types with
                                               their pictures
                                               (tools/kytexgen/make_hud_map_textures.py);
                                               "Sample": the map's texture,
                                               origin and scale

The textures' asset-list lines come from tools/kyscreengen (kyscreens_hud.py).

The course is generate_sample_race.py's: a loop of radius 150 m round the
origin with 12 gates. Texture coordinate v grows with world y (the map's
top row is its largest v), so the mini map shows +y at the top when the
camera looks along it.

    tools/kytrackgen/make_minimap.py
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, HERE)
import generate_sample_race as course  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "data")
SIZE = 512
SCALE = 1.0  # metres per texel
TEXTURE = "UI/MiniMaps/Sample"


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def over(dst, src):
    """src (r, g, b, a floats 0..1 alpha) over dst."""
    a = src[3] + dst[3] * (1 - src[3])
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)) + (a,)


def cover(d, soft=0.75):
    return max(0.0, min(1.0, 0.5 - d / soft))


def gate_ends():
    for i in range(course.GATE_COUNT):
        phi = math.radians(360.0 * i / course.GATE_COUNT)
        inner = course.RADIUS - course.GATE_WIDTH / 2
        outer = course.RADIUS + course.GATE_WIDTH / 2
        yield i, (inner * math.cos(phi), inner * math.sin(phi)), (outer * math.cos(phi), outer * math.sin(phi))


def segment_distance(px, py, a, b):
    ex, ey = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((px - a[0]) * ex + (py - a[1]) * ey) / (ex * ex + ey * ey)))
    return math.hypot(px - a[0] - t * ex, py - a[1] - t * ey)


def texel(x, y):
    c = (0.0, 0.0, 0.0, 0.0)
    r = math.hypot(x, y)
    corridor = abs(r - course.RADIUS) - course.GATE_WIDTH / 2
    c = over(c, (150, 200, 230, 0.35 * cover(corridor, 2.0)))
    c = over(c, (255, 255, 255, cover(abs(r - course.RADIUS) - 2.5)))
    for i, inner, outer in gate_ends():
        d = segment_distance(x, y, inner, outer) - 2.0
        if d > 2.0:
            continue
        if i == 0:
            along = math.hypot(x - inner[0], y - inner[1])
            rgb = (255, 255, 255) if int(along // 4) % 2 == 0 else (20, 20, 20)
        elif i in course.CHECKPOINTS:
            rgb = (255, 190, 40)
        else:
            rgb = (230, 80, 60)
        c = over(c, rgb + (cover(d),))
    for model, (mx, my, _), _, scale in course.SCENERY:
        if model == "Jetty":
            d = max(abs(x - mx) - 4.0, abs(y - my) - 10.0)
            c = over(c, (150, 110, 70, cover(d)))
        else:
            d = math.hypot(x - mx, y - my) - 5.0 * scale
            c = over(c, (120, 120, 115, cover(d)))
    return (clamp_byte(c[0]), clamp_byte(c[1]), clamp_byte(c[2]), clamp_byte(255 * c[3]))


def picture():
    rows = []
    for i in range(SIZE):  # bottom row first: the smallest v, the most negative y
        v = (SIZE - 1 - i + 0.5) / SIZE
        y = (v - 0.5) * SIZE * SCALE
        rows.append([texel((u + 0.5 - SIZE / 2) * SCALE, y) for u in range(SIZE)])
    return rows


def database():
    types = {
        "Owner": {"Color": [255, 255, 255, 255], "Rotate": True, "Clamp": True, "Depth": 0,
                  "Image": "UI/HUDMapOwner"},
        "Boat": {"Color": [255, 255, 255, 255], "Rotate": True, "Clamp": True, "Depth": 2,
                 "Image": "UI/HUDMapBoat"},
        "LeftGate": {"Color": [255, 64, 64, 255], "Rotate": False, "Clamp": False, "Depth": 1,
                     "Image": "UI/HUDMapGate"},
        "RightGate": {"Color": [64, 255, 64, 255], "Rotate": False, "Clamp": False, "Depth": 1,
                      "Image": "UI/HUDMapGate"},
        "VR_Ghost": {"Color": [128, 128, 255, 160], "Rotate": True, "Clamp": True, "Depth": 0,
                     "Image": "UI/HUDMapBoat"},
    }
    return {
        "Default": {"Origin": [0.5, 0.5], "Scale": 1.0, "ViewDist": 200.0, "Softness": 0.1,
                    "WaterColor": {"R": 20, "G": 60, "B": 110, "A": 170}, "ClipRatio": [0.75, 0.8],
                    "Types": types},
        "Sample": {"Texture": TEXTURE, "Origin": [0.5, 0.5], "Scale": SCALE},
    }


def main():
    folder = os.path.join(DATA, "Data", "Textures", "UI", "MiniMaps")
    os.makedirs(folder, exist_ok=True)
    write_tga(os.path.join(folder, "Sample.tga"), SIZE, SIZE, picture())
    with open(os.path.join(DATA, "Data", "DBs", "MiniMapDB.json"), "w", encoding="utf-8") as f:
        json.dump(database(), f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
