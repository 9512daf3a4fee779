#!/usr/bin/env python3
"""Writes the sample stunt clips into data/Data/Models: one-bone "Root"
clips at 30 frames a second whose root turns once about one axis. Run from
the repository root; the outputs are committed sources of the content."""
import base64
import json
import math
import struct
import sys

CLIPS = {
    # name: (frames, axis index of the turn)
    "StuntSpin": (46, 2),
    "StuntFlip": (52, 0),
    "StuntRoll": (40, 1),
    "StuntTwist": (34, 2),
}


def frame(angle, axis):
    half = angle * 0.5
    q = [0.0, 0.0, 0.0, math.cos(half)]
    q[axis] = math.sin(half)
    # Translation (x, y, z, pad), rotation (x, y, z, w), scale (x, y, z, pad).
    values = [0.0, 0.0, 0.0, 0.0] + q + [1.0, 1.0, 1.0, 0.0]
    return {"Base64": base64.b64encode(struct.pack("<12f", *values)).decode("ascii")}


def clip(frames, axis):
    root = {"Name": "Root", "Transform": {"T": [0, 0, 0], "R": [0, 0, 0, 1], "S": [1, 1, 1]}}
    keys = [frame(2.0 * math.pi * f / (frames - 1), axis) for f in range(frames)]
    return {"KyAnimation": {"Skeleton": [root], "FrameCount": frames, "Frames": keys}}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/Data/Models"
    for name, (frames, axis) in CLIPS.items():
        with open(f"{out}/{name}.json", "w") as f:
            json.dump(clip(frames, axis), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
