#!/usr/bin/env python3
"""Writes the start gantry's flag, an animated model, and its two clips:

  data/Data/Models/GantryFlag.json   a mast 4.2 m tall on the "Root" bone and
                                     a 3 m by 1.6 m banner flying from its
                                     top along +X, two-sided, on a chain of
                                     bones "Hoist", "Fly1".."Fly6" (one per
                                     column of its vertices, so the cloth
                                     stays whole as they move)
  data/Data/Models/FlagWave.json     30 frames (one second, looping): a long
                                     wave running out along the banner
  data/Data/Models/FlagFlutter.json  24 frames (looping): a quick, shallow
                                     flutter, two waves in the clip

Frames are model-space transforms, 12 little-endian floats per bone:
translation xyz, pad, rotation xyzw, scale xyz, pad.

Run from the repository root: python3 tools/make_flag_content.py
"""
import base64
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_driver_content import pack, write  # noqa: E402

MAST_HEIGHT = 4.2
MAST_HALF = 0.06
HOIST_Z = 4.0          # the banner's top edge, on the mast
FLAG_LENGTH = 3.0
FLAG_HEIGHT = 1.6
SEGMENTS = 6
FRAME_TIME = 1.0 / 30.0


def bones():
    out = [("Root", None, (0.0, 0.0, 0.0)), ("Hoist", 0, (0.0, 0.0, HOIST_Z))]
    for k in range(1, SEGMENTS + 1):
        out.append(("Fly%d" % k, k, (FLAG_LENGTH * k / SEGMENTS, 0.0, HOIST_Z)))
    return out


def skeleton():
    return [dict({"Name": name, "Transform": {"T": list(t), "R": [0, 0, 0, 1], "S": [1, 1, 1]}},
                 **({"ParentIndex": parent} if parent is not None else {}))
            for name, parent, t in bones()]


def vertex(p, n, bone):
    return struct.pack("<9f4B", *p, *n, 1.0, 0.0, 0.0, bone, 0, 0, 0)


def mast(vertices, indices):
    h = MAST_HALF
    faces = [((1, 0, 0), [(h, -h, 0), (h, h, 0), (h, h, 1), (h, -h, 1)]),
             ((-1, 0, 0), [(-h, h, 0), (-h, -h, 0), (-h, -h, 1), (-h, h, 1)]),
             ((0, 1, 0), [(h, h, 0), (-h, h, 0), (-h, h, 1), (h, h, 1)]),
             ((0, -1, 0), [(-h, -h, 0), (h, -h, 0), (h, -h, 1), (-h, -h, 1)]),
             ((0, 0, 1), [(-h, -h, 1), (h, -h, 1), (h, h, 1), (-h, h, 1)])]
    for n, quad in faces:
        base = len(vertices)
        vertices += [vertex((x, y, z * MAST_HEIGHT), n, 0) for x, y, z in quad]
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]


def banner(vertices, indices):
    """Two sheets of columns, one facing -Y and one +Y; column k on bone k + 1."""
    for normal, flip in (((0.0, -1.0, 0.0), False), ((0.0, 1.0, 0.0), True)):
        base = len(vertices)
        for k in range(SEGMENTS + 1):
            x = FLAG_LENGTH * k / SEGMENTS
            vertices.append(vertex((x, 0.0, HOIST_Z), normal, k + 1))
            vertices.append(vertex((x, 0.0, HOIST_Z - FLAG_HEIGHT), normal, k + 1))
        for k in range(SEGMENTS):
            top, bottom, next_top, next_bottom = (base + 2 * k, base + 2 * k + 1, base + 2 * k + 2,
                                                  base + 2 * k + 3)
            # Counter-clockwise seen from the side the normal points to.
            quad = [bottom, next_bottom, next_top, bottom, next_top, top]
            if flip:
                quad = [bottom, next_top, next_bottom, bottom, top, next_top]
            indices += quad


def model():
    vertices, indices = [], []
    mast(vertices, indices)
    mast_indices = len(indices)
    banner(vertices, indices)
    data = b"".join(vertices)
    return {"KyAnimatedModel": {
        "Skeleton": skeleton(),
        "Meshes": [{
            "Name": "GantryFlag",
            "VertexDeclaration": ["Position", "Normal", "Weights"],
            "Verts": {"Data": {"Base64": base64.b64encode(data).decode("ascii")}},
            "NumVerts": len(vertices),
            "VertexSize": 40,
            "Indices": {"Data": {"Base64": base64.b64encode(struct.pack("<%dI" % len(indices), *indices))
                                 .decode("ascii")}, "IndexCount": len(indices)},
            "Parts": [{"Material": "Mast", "StartIndex": 0, "TriCount": mast_indices // 3},
                      {"Material": "Flag", "StartIndex": mast_indices, "TriCount": (len(indices) - mast_indices) // 3}],
        }],
    }}


def wave_frame(t, period, amplitude, phase_step):
    """Each column swings across the wind (Y) by a wave running out from the
    hoist, growing towards the fly end; each bone turns about Z with the
    cloth's slope so the normals follow."""
    phases = [2.0 * math.pi * t / period - k * phase_step for k in range(SEGMENTS + 1)]
    ys = [amplitude * (k / SEGMENTS) * math.sin(p) for k, p in enumerate(phases)]
    # The cloth also ripples up and down a quarter wave behind, so the wave
    # shows in its edges seen face on.
    zs = [HOIST_Z + 0.5 * amplitude * (k / SEGMENTS) * math.cos(p) for k, p in enumerate(phases)]
    dx = FLAG_LENGTH / SEGMENTS
    out = [pack((0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))]
    for k in range(SEGMENTS + 1):
        slope = (ys[min(k + 1, SEGMENTS)] - ys[max(k - 1, 0)]) / (dx * (2 if 0 < k < SEGMENTS else 1))
        a = math.atan(slope)
        out.append(pack((dx * k, ys[k], zs[k]), (0.0, 0.0, math.sin(a / 2), math.cos(a / 2))))
    return b"".join(out)


def clip(frames, period, amplitude, phase_step):
    blobs = [{"Base64": base64.b64encode(wave_frame(i * FRAME_TIME, period, amplitude, phase_step)).decode("ascii")}
             for i in range(frames)]
    return {"KyAnimation": {"Skeleton": skeleton(), "FrameCount": frames, "Frames": blobs}}


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    models = root / "data/Data/Models"
    write(models / "GantryFlag.json", model())
    write(models / "FlagWave.json", clip(30, 1.0, 0.45, 0.9))
    write(models / "FlagFlutter.json", clip(24, 0.4, 0.2, 1.6))


if __name__ == "__main__":
    main()
