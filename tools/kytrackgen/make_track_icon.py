#!/usr/bin/env python3
"""Draws the sample race's picture for the track carousels,
"UI/SelectionIcons/Track_Sample" (320 x 240 TGA), from the course as the
level project lays it out: the AI waypoints of
data/Projects/Games/Sample_Race.kyprj, in order, give the course's line and
their gates' widths its breadth; the start-and-finish gate is amber and the
checkpoints are gold dots, on dark water with a lighter rim. North (the
project's +Y) is up. The output is the same on every run.

Usage: make_track_icon.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "watertextures"))
from tga_writer import write_tga  # noqa: E402

WIDTH, HEIGHT = 320, 240
MARGIN = 34.0


def waypoints(project):
    """(x, y, gate width, flags) of every AI waypoint, in the project's order."""
    out = []

    def walk(entity):
        if entity.get("type") == "KyAiWaypointEntity":
            data = entity.get("data", {})
            t = data.get("Components", {}).get("KyTransformComponent", {}).get("Properties", {})
            p, s = t.get("Position", {}), t.get("Scale", {})
            out.append((float(p.get("X", 0.0)), float(p.get("Y", 0.0)), float(s.get("X", 1.0)),
                        data.get("Properties", {})))
        for child in entity.get("data", {}).get("ChildEntities", []):
            walk(child)

    walk(project["RootEntity"])
    return out


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def smooth_loop(points, steps=8):
    """A closed Catmull-Rom curve through the points."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = (points[(i + k) % n] for k in (-1, 0, 1, 2))
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[c] + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
                                    + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in range(2)))
    return out


def picture(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    scale = min((WIDTH - 2 * MARGIN) / max(max(xs) - min(xs), 1.0), (HEIGHT - 2 * MARGIN) / max(max(ys) - min(ys), 1.0))
    cx, cy = (max(xs) + min(xs)) / 2.0, (max(ys) + min(ys)) / 2.0

    def to_icon(x, y):
        return WIDTH / 2.0 + (x - cx) * scale, HEIGHT / 2.0 - (y - cy) * scale

    line = [to_icon(x, y) for x, y in smooth_loop([(p[0], p[1]) for p in points])]
    half = max(4.0, 0.5 * min(p[2] for p in points) * scale * 0.5)
    start = next((p for p in points if p[3].get("Start") or p[3].get("Finish")), points[0])
    checkpoints = [to_icon(p[0], p[1]) for p in points if p[3].get("CheckPoint")]
    sx, sy = to_icon(start[0], start[1])
    # The start gate runs across the course: along the radius from the centre.
    gx, gy = sx - WIDTH / 2.0, sy - HEIGHT / 2.0
    glen = math.hypot(gx, gy) or 1.0
    gx, gy = gx / glen * (half + 6), gy / glen * (half + 6)

    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            t = py / HEIGHT
            colour = [10 + 8 * t, 34 + 16 * t, 66 + 24 * t]
            edge = min(px, py, WIDTH - px, HEIGHT - py)
            if edge < 4:
                colour = [90, 130, 180]
            d = min(segment_distance(px, py, *line[i], *line[(i + 1) % len(line)]) for i in range(len(line)))
            water = max(0.0, min(1.0, half + 0.5 - d))
            colour = [colour[c] + ((60, 150, 200)[c] - colour[c]) * water for c in range(3)]
            rim = max(0.0, min(1.0, 1.5 - abs(d - half)))
            colour = [colour[c] + ((235, 242, 250)[c] - colour[c]) * rim for c in range(3)]
            gate = max(0.0, min(1.0, 3.0 - segment_distance(px, py, sx - gx, sy - gy, sx + gx, sy + gy)))
            colour = [colour[c] + ((255, 170, 40)[c] - colour[c]) * gate for c in range(3)]
            for qx, qy in checkpoints:
                dot = max(0.0, min(1.0, 6.5 - math.hypot(px - qx, py - qy)))
                colour = [colour[c] + ((255, 214, 120)[c] - colour[c]) * dot for c in range(3)]
            row.append(tuple(max(0, min(255, int(v + 0.5))) for v in colour) + (255,))
        rows.append(row)
    return rows


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    with open(os.path.join(data, "Projects", "Games", "Sample_Race.kyprj"), encoding="utf-8") as f:
        points = waypoints(json.load(f))
    if len(points) < 3:
        sys.exit("the sample race has fewer than three waypoints")
    out = os.path.join(data, "Data", "Textures", "UI", "SelectionIcons", "Track_Sample.tga")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_tga(out, WIDTH, HEIGHT, picture(points))
    print(out)


if __name__ == "__main__":
    main()
