#!/usr/bin/env python3
"""The online screens' pictures, written as TGA files under
data/Data/Textures/UI/ (run from anywhere; the output is committed):

  SelectionIcons/Difficulty_0.tga  the difficulty badges of a match: one,
    Difficulty_1.tga, Difficulty_2.tga  two or three gold chevrons on a
                                   round dark-blue badge (64 x 64)
  Platforms/Steam.tga              the platform mark of a lobby row: a
                                   pale ring round a blue disc (64 x 64)
  VoiceChat/Muted.tga, Standby.tga,  the voice-chat states of a lobby row:
    Talking.tga                    a speaker with no, one or two waves, the
                                   muted one struck through in red (64 x 64)
  MatchListItem.tga,               a match of the online list, plain and
    MatchListItemFriend.tga        with a friend in it (green rim)
                                   (512 x 96)
  MatchListSelected.tga            the gold rim over the selected match
                                   (512 x 96)

    tools/kytexgen/make_netgame_textures.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen_common import clamp_byte  # noqa: E402
from make_settings_textures import frame, segment_distance  # noqa: E402

SIZE = 64
GOLD = (255, 206, 90)


def blank():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def paint(rows, cover_at, colour):
    """Blends `colour` over every pixel by the coverage cover_at(x, y) in
    picture coordinates with y up (rows are stored bottom first)."""
    for y in range(SIZE):
        for x in range(SIZE):
            cover = max(0.0, min(1.0, cover_at(x + 0.5, y + 0.5)))
            if cover <= 0.0:
                continue
            r, g, b, a = rows[y][x]
            rows[y][x] = (clamp_byte(r + (colour[0] - r) * cover), clamp_byte(g + (colour[1] - g) * cover),
                          clamp_byte(b + (colour[2] - b) * cover), max(a, clamp_byte(255 * cover)))


def disc(cx, cy, radius):
    return lambda x, y: radius + 0.5 - math.hypot(x - cx, y - cy)


def ring(cx, cy, radius, width):
    return lambda x, y: width / 2 + 0.5 - abs(math.hypot(x - cx, y - cy) - radius)


def stroke(points, width):
    def cover(x, y):
        d = min(segment_distance(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
        return width / 2 + 0.5 - d
    return cover


def difficulty(level):
    rows = blank()
    paint(rows, disc(32, 32, 30), (18, 32, 62))
    paint(rows, ring(32, 32, 28.5, 3), (200, 214, 236))
    count = level + 1
    for i in range(count):
        y = 32 + (i - (count - 1) / 2) * 12 - 4
        paint(rows, stroke([(18, y), (32, y + 10), (46, y)], 6), GOLD)
    return rows


def platform():
    rows = blank()
    paint(rows, disc(32, 32, 28), (40, 90, 160))
    paint(rows, ring(32, 32, 27, 4), (220, 230, 245))
    paint(rows, disc(40, 38, 8), (220, 230, 245))
    paint(rows, disc(22, 22, 5), (220, 230, 245))
    paint(rows, stroke([(22, 22), (40, 38)], 4), (220, 230, 245))
    return rows


def speaker(waves, muted):
    rows = blank()
    white = (235, 240, 248)
    def inside(x, y):
        # The speaker: a box at x 12..22 and a cone widening to x 34.
        if 12 <= x <= 22:
            return min(x - 12, 22 - x + 1, 8.5 - abs(y - 32)) + 0.5
        if 22 < x <= 34:
            half = 8 + (x - 22) * (18 - 8) / 12.0
            return min(34 - x, half - abs(y - 32)) + 0.5
        return 0.0
    paint(rows, inside, white)
    for w in range(waves):
        r = 12 + 9 * w
        paint(rows, lambda x, y, r=r: ring(34, 32, r, 3.5)(x, y) if x > 38 and abs(y - 32) < r * 0.75 else 0.0,
              white)
    if muted:
        paint(rows, stroke([(10, 10), (54, 54)], 6), (230, 60, 50))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Data", "Textures", "UI")
    for sub in ("SelectionIcons", "Platforms", "VoiceChat"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    for level in range(3):
        write_tga(os.path.join(out, "SelectionIcons", f"Difficulty_{level}.tga"), SIZE, SIZE, difficulty(level))
    write_tga(os.path.join(out, "Platforms", "Steam.tga"), SIZE, SIZE, platform())
    write_tga(os.path.join(out, "VoiceChat", "Muted.tga"), SIZE, SIZE, speaker(0, True))
    write_tga(os.path.join(out, "VoiceChat", "Standby.tga"), SIZE, SIZE, speaker(1, False))
    write_tga(os.path.join(out, "VoiceChat", "Talking.tga"), SIZE, SIZE, speaker(2, False))
    write_tga(os.path.join(out, "MatchListItem.tga"), 512, 96, frame(512, 96, (16, 30, 58, 210), (120, 140, 175, 255)))
    write_tga(os.path.join(out, "MatchListItemFriend.tga"), 512, 96,
              frame(512, 96, (16, 44, 40, 215), (120, 220, 140, 255)))
    write_tga(os.path.join(out, "MatchListSelected.tga"), 512, 96,
              frame(512, 96, (255, 214, 120, 0), (255, 214, 120, 255), rim_width=5.0))


if __name__ == "__main__":
    main()
