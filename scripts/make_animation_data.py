#!/usr/bin/env python3
"""Writes the animation sources: the sample clip of the two-bone model in
data/Data/Models and the 2-bone, 2-frame test fixture in tests/data/models.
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
