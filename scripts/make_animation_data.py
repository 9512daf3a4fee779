#!/usr/bin/env python3
"""Writes the animation sources: the sample clip of the two-bone model in
data/Data/Models, the sample buoy (a two-bone animated model) with its sway
clip, and the 2-bone, 2-frame test fixture in tests/data/models.
Frames are model-space transforms, 12 little-endian floats per bone:
translation xyz, pad, rotation xyzw, scale xyz, pad. Run from anywhere."""
import base64
import json
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

SKELETON = [
    {"Name": "Root", "Transform": {"T": [0, 0, 0], "R": [0, 0, 0, 1], "S": [1, 1, 1]}},
    {"Name": "Tip", "ParentIndex": 0, "Transform": {"T": [0, 0, 1], "R": [0, 0, 0, 1], "S": [1, 1, 1]}},
]


def bone(t, r, s=(1.0, 1.0, 1.0)):
    return struct.pack("<12f", t[0], t[1], t[2], 0.0, r[0], r[1], r[2], r[3], s[0], s[1], s[2], 0.0)


def about_z(angle):
    return (0.0, 0.0, math.sin(angle / 2), math.cos(angle / 2))


def clip(frames):
    blobs = [{"Base64": base64.b64encode(b"".join(f)).decode("ascii")} for f in frames]
    return {"KyAnimation": {"Skeleton": SKELETON, "FrameCount": len(frames), "Frames": blobs}}


def wave(count):
    """The root sways along X and turns about Z; the tip rides one metre above it."""
    frames = []
    for i in range(count):
        phase = 2 * math.pi * i / count
        x = 0.5 * math.sin(phase)
        r = about_z(0.5 * math.sin(phase))
        frames.append([bone((x, 0, 0), r), bone((x, 0, 1), r)])
    return frames


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


write("data/Data/Models/TwoBoneWave.json", clip(wave(45)))
# Frame 0 is the bind pose, frame 1 moves the root by +1 X and the tip's scale to 2.
write("tests/data/models/TwoBoneTwoFrames.json",
      clip([[bone((0, 0, 0), (0, 0, 0, 1)), bone((0, 0, 1), (0, 0, 0, 1))],
            [bone((1, 0, 0), (0, 0, 0, 1)), bone((1, 0, 1), (0, 0, 0, 1), (2, 2, 2))]]))


# The buoy: a 0.6 x 0.6 x 2 m column standing on the origin, rigged to a root
# bone at its foot and a "Top" bone at its head. Vertices at the foot follow
# the root, at the head the top, and the middle ring half of each, so the
# column bends as the top sways.
BUOY_SKELETON = [
    {"Name": "Root", "Transform": {"T": [0, 0, 0], "R": [0, 0, 0, 1], "S": [1, 1, 1]}},
    {"Name": "Top", "ParentIndex": 0, "Transform": {"T": [0, 0, 2], "R": [0, 0, 0, 1], "S": [1, 1, 1]}},
]


def buoy_weights(z):
    top = z / 2.0
    return (1.0 - top, top, 0.0), (0, 1, 0, 0)


def buoy_model():
    h = 0.3
    rings = [0.0, 1.0, 2.0]
    vertices, indices = [], []

    def quad(corners, normal):
        base = len(vertices)
        for p in corners:
            w, i = buoy_weights(p[2])
            vertices.append((p, normal, w, i))
        indices.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    sides = [((1, 0, 0), [(h, -h), (h, h)]), ((-1, 0, 0), [(-h, h), (-h, -h)]),
             ((0, 1, 0), [(h, h), (-h, h)]), ((0, -1, 0), [(-h, -h), (h, -h)])]
    for normal, ((x0, y0), (x1, y1)) in sides:
        for z0, z1 in zip(rings, rings[1:]):
            quad([(x0, y0, z0), (x1, y1, z0), (x1, y1, z1), (x0, y0, z1)], normal)
    quad([(-h, -h, 2.0), (h, -h, 2.0), (h, h, 2.0), (-h, h, 2.0)], (0, 0, 1))
    quad([(-h, h, 0.0), (h, h, 0.0), (h, -h, 0.0), (-h, -h, 0.0)], (0, 0, -1))
    data = b"".join(struct.pack("<9f4B", *p, *n, *w, *i) for p, n, w, i in vertices)
    return {"KyAnimatedModel": {
        "Skeleton": BUOY_SKELETON,
        "Meshes": [{
            "Name": "Buoy",
            "VertexDeclaration": ["Position", "Normal", "Weights"],
            "Verts": {"Data": {"Base64": base64.b64encode(data).decode("ascii")}},
            "NumVerts": len(vertices),
            "VertexSize": 40,
            "Indices": {"Data": {"Base64": base64.b64encode(struct.pack("<%dI" % len(indices), *indices)).decode("ascii")},
                        "IndexCount": len(indices)},
            "Parts": [{"Material": "Buoy", "StartIndex": 0, "TriCount": len(indices) // 3}],
        }],
    }}


def about_y(angle):
    return (0.0, math.sin(angle / 2), 0.0, math.cos(angle / 2))


def buoy_sway(count):
    """Two seconds: the top leans up to 0.5 rad either way about Y around the foot."""
    frames = []
    for i in range(count):
        a = 0.5 * math.sin(2 * math.pi * i / count)
        frames.append([bone((0, 0, 0), (0, 0, 0, 1)), bone((2 * math.sin(a), 0, 2 * math.cos(a)), about_y(a))])
    blobs = [{"Base64": base64.b64encode(b"".join(f)).decode("ascii")} for f in frames]
    return {"KyAnimation": {"Skeleton": BUOY_SKELETON, "FrameCount": count, "Frames": blobs}}


write("data/Data/Models/Buoy.json", buoy_model())
write("data/Data/Models/BuoySway.json", buoy_sway(60))


def buoy_nod(count):
    """One second, baked additive: the top nods up to 0.3 rad about X over the foot."""
    frames = []
    for i in range(count):
        a = 0.3 * math.sin(2 * math.pi * i / count)
        frames.append([bone((0, 0, 0), (0, 0, 0, 1)),
                       bone((0, -2 * math.sin(a), 2 * math.cos(a)), (math.sin(a / 2), 0.0, 0.0, math.cos(a / 2)))])
    blobs = [{"Base64": base64.b64encode(b"".join(f)).decode("ascii")} for f in frames]
    return {"KyAnimation": {"Skeleton": BUOY_SKELETON, "FrameCount": count, "Frames": blobs}}


write("data/Data/Models/BuoyNod.json", buoy_nod(30))
