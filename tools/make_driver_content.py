#!/usr/bin/env python3
"""Writes the sample boat's and driver's animated models and the driver's
clips:

  data/Data/Models/SampleBoatRig.json  the sample hull (as boat_hulls.py
                                       builds it, with its decal texture
                                       coordinates) on a "Root" bone, with
                                       two deck fins on the bones FinL and
                                       FinR (off the decal: its clear corner)
  data/Data/Models/BoatTransform.json  11 frames: the fins folded on the
                                       deck, swinging out to wings (the boat
                                       opening while it holds boost)
  data/Data/Models/Driver.json         a seated rider on a five-bone
                                       skeleton: Pelvis (root, the hips and
                                       both legs, knees up and feet on the
                                       deck), Chest (the torso leaning
                                       forward), Neck (the neck and a
                                       helmeted head), ArmL and ArmR (upper
                                       arm and forearm reaching forward to
                                       the bars); faceted tubes, every
                                       vertex on one bone, 236 triangles
  data/Data/Models/DriverSlim.json     the second driver on the same
                                       skeleton: slimmer, a larger head
  data/Data/Models/DriverTurn.json     3 frames: upper body rolled left,
                                       upright, right (sampled by steering)
  data/Data/Models/DriverBounce.json   3 frames: the whole body 5 cm down,
                                       level, 5 cm up
  data/Data/Models/DriverStart.json    one-shots of 30 frames: a wave of the
  data/Data/Models/DriverWin.json      right arm, both arms raised, the head
  data/Data/Models/DriverLose.json     bowed

Frames are model-space transforms, 12 little-endian floats per bone:
translation xyz, pad, rotation xyzw, scale xyz, pad.

Run from the repository root: python3 tools/make_driver_content.py
"""
import base64
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from boat_hulls import cross, sub, unit, v_hull  # noqa: E402

# Bind pose in the boat's model space: seated just aft of the middle, on
# the deck at z 0.5.
BONES = [
    ("Pelvis", None, (0.0, -0.5, 0.75)),
    ("Chest", 0, (0.0, -0.5, 1.15)),
    ("Neck", 1, (0.0, -0.5, 1.55)),
    ("ArmL", 1, (-0.3, -0.4, 1.25)),
    ("ArmR", 1, (0.3, -0.4, 1.25)),
]
# The figure's parts: (bone, sides, [(centre, radius), ...]) tubes along
# their centres, closed at both ends; radii scale across (x) and along the
# figure's depth (y) by the part's (sx, sy). Built by figure(proportions).
def figure_parts(build):
    """build: (body width, limb thickness, head radius) factors."""
    body, limb, head = build
    parts = [
        # Hips on the deck and the thighs up to the knees, the shins down to
        # the feet in the footwell (both legs on the pelvis).
        ("Pelvis", 6, [((0.0, -0.58, 0.6), 0.15 * body), ((0.0, -0.54, 0.84), 0.14 * body)]),
        # Torso: waist to shoulders, leaning forward.
        ("Chest", 6, [((0.0, -0.53, 0.84), 0.13 * body), ((0.0, -0.47, 1.12), 0.17 * body),
                      ((0.0, -0.42, 1.36), 0.14 * body)]),
        # Neck and helmet.
        ("Neck", 6, [((0.0, -0.42, 1.36), 0.05 * head), ((0.0, -0.41, 1.44), 0.055 * head)]),
        ("Neck", 6, [((0.0, -0.4, 1.43), 0.07 * head), ((0.0, -0.39, 1.51), 0.125 * head),
                     ((0.0, -0.38, 1.62), 0.12 * head), ((0.0, -0.38, 1.68), 0.06 * head)]),
    ]
    for side, arm in ((-1.0, "ArmL"), (1.0, "ArmR")):
        x = side * 0.11 * body
        parts += [
            ("Pelvis", 4, [((x, -0.5, 0.66), 0.075 * limb), ((x * 1.3, -0.12, 0.82), 0.065 * limb)]),
            ("Pelvis", 4, [((x * 1.3, -0.12, 0.82), 0.06 * limb), ((x * 1.4, 0.02, 0.56), 0.05 * limb)]),
            ("Pelvis", 4, [((x * 1.4, -0.02, 0.53), 0.045 * limb), ((x * 1.4, 0.16, 0.53), 0.045 * limb)]),
            (arm, 4, [((side * 0.19 * body, -0.43, 1.3), 0.055 * limb), ((side * 0.27, -0.3, 1.08), 0.045 * limb)]),
            (arm, 4, [((side * 0.27, -0.3, 1.08), 0.042 * limb), ((side * 0.26, 0.02, 1.02), 0.038 * limb)]),
        ]
    return parts


BUILD = (1.0, 1.0, 1.0)
SLIM_BUILD = (0.82, 0.78, 1.2)

def skeleton(bones):
    out = []
    for name, parent, t in bones:
        bone = {"Name": name, "Transform": {"T": list(t), "R": [0, 0, 0, 1], "S": [1, 1, 1]}}
        if parent is not None:
            bone["ParentIndex"] = parent
        out.append(bone)
    return out


def box_faces(centre, half):
    cx, cy, cz = centre
    hx, hy, hz = half
    faces = [
        ((1, 0, 0), [(hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz), (hx, -hy, hz)]),
        ((-1, 0, 0), [(-hx, hy, -hz), (-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz)]),
        ((0, 1, 0), [(hx, hy, -hz), (-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz)]),
        ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
        ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
        ((0, 0, -1), [(-hx, hy, -hz), (hx, hy, -hz), (hx, -hy, -hz), (-hx, -hy, -hz)]),
    ]
    return [(n, [(cx + x, cy + y, cz + z) for x, y, z in quad]) for n, quad in faces]


def skinned_document(name, bones, vertices, indices, material, uvs=None):
    """vertices: (position, normal, bone index) tuples, each fully on its bone;
    uvs, when given, one texture coordinate pair per vertex."""
    if uvs is None:
        declaration, size = ["Position", "Normal", "Weights"], 40
        data = b"".join(struct.pack("<9f4B", *p, *n, 1.0, 0.0, 0.0, b, 0, 0, 0) for p, n, b in vertices)
    else:
        declaration, size = ["Position", "Normal", "TexCoord0", "Weights"], 48
        data = b"".join(struct.pack("<11f4B", *p, *n, *uv, 1.0, 0.0, 0.0, b, 0, 0, 0)
                        for (p, n, b), uv in zip(vertices, uvs))
    return {"KyAnimatedModel": {
        "Skeleton": skeleton(bones),
        "Meshes": [{
            "Name": name,
            "VertexDeclaration": declaration,
            "Verts": {"Data": {"Base64": base64.b64encode(data).decode("ascii")}},
            "NumVerts": len(vertices),
            "VertexSize": size,
            "Indices": {"Data": {"Base64": base64.b64encode(struct.pack("<%dI" % len(indices), *indices)).decode("ascii")},
                        "IndexCount": len(indices)},
            "Parts": [{"Material": material, "StartIndex": 0, "TriCount": len(indices) // 3}],
        }],
    }}


def tube(rings, sides):
    """Faces (normal, corners) of a closed, faceted tube through `rings`
    ((centre, radius) along its axis), each face's corners counter-
    clockwise seen from outside."""
    axis = unit(sub(rings[-1][0], rings[0][0]))
    helper = (0.0, 0.0, 1.0) if abs(axis[2]) < 0.9 else (1.0, 0.0, 0.0)
    u = unit(cross(axis, helper))
    v = cross(axis, u)

    def ring(centre, radius):
        return [tuple(centre[k] + radius * (math.cos(2 * math.pi * (j + 0.5) / sides) * u[k] +
                                            math.sin(2 * math.pi * (j + 0.5) / sides) * v[k]) for k in range(3))
                for j in range(sides)]
    loops = [ring(c, r) for c, r in rings]
    faces = []

    def face(corners, outward):
        n = unit(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        if sum(a * b for a, b in zip(n, outward)) < 0:
            corners, n = corners[::-1], tuple(-c for c in n)
        faces.append((n, corners))
    for a, b, (ca, _), (cb, _) in zip(loops, loops[1:], rings, rings[1:]):
        mid = tuple((p + q) / 2 for p, q in zip(ca, cb))
        for j in range(sides):
            quad = [a[j], a[(j + 1) % sides], b[(j + 1) % sides], b[j]]
            centre = tuple(sum(p[k] for p in quad) / 4 for k in range(3))
            face(quad, sub(centre, mid))
    face(loops[0], tuple(-c for c in axis))
    face(loops[-1], axis)
    return faces


def driver_model(name="Driver", build=BUILD):
    names = [b[0] for b in BONES]
    vertices, indices = [], []
    for bone, sides, rings in figure_parts(build):
        for normal, corners in tube(rings, sides):
            base = len(vertices)
            vertices += [(p, normal, names.index(bone)) for p in corners]
            for k in range(1, len(corners) - 1):
                indices += [base, base + k, base + k + 1]
    return skinned_document(name, BONES, vertices, indices, "Driver")

# The sample boat's bones: the hull's root and a fin hinged on each deck
# edge; folded, each fin lies flat on the deck reaching inwards.
BOAT_BONES = [
    ("Root", None, (0.0, 0.0, 0.0)),
    ("FinL", 0, (-1.0, -1.0, 0.52)),
    ("FinR", 0, (1.0, -1.0, 0.52)),
]
FIN_HALF = (0.25, 0.6, 0.02)
# Open, each fin has turned this far about Y (radians; FinR the other way).
FIN_OPEN = 2.6


def boat_rig():
    v, i = v_hull()
    vertices = [(p[:3], p[3:6], 0) for p in v]
    uvs = [p[6:8] for p in v]
    indices = list(i)
    for b, side in ((1, 1.0), (2, -1.0)):
        pivot = BOAT_BONES[b][2]
        centre = (pivot[0] + side * FIN_HALF[0], pivot[1], pivot[2])
        for normal, quad in box_faces(centre, FIN_HALF):
            base = len(vertices)
            vertices += [(p, normal, b) for p in quad]
            uvs += [(0.0, 0.0)] * len(quad)
            indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return skinned_document("Hull", BOAT_BONES, vertices, indices, "Hull", uvs)


def boat_transform(count=11):
    frames = []
    for k in range(count):
        a = FIN_OPEN * k / (count - 1)
        frame_bones = [pack((0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0))]
        for b, sign in ((1, -1.0), (2, 1.0)):
            frame_bones.append(pack(BOAT_BONES[b][2], quat((0.0, 1.0, 0.0), sign * a)))
        frames.append(frame_bones)
    blobs = [{"Base64": base64.b64encode(b"".join(f)).decode("ascii")} for f in frames]
    return {"KyAnimation": {"Skeleton": skeleton(BOAT_BONES), "FrameCount": count, "Frames": blobs}}


# --- Clips -----------------------------------------------------------------------

def quat(axis, angle):
    s = math.sin(angle / 2)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(angle / 2))


def rotate(q, v):
    x, y, z, w = q
    # v + 2w (q x v) + 2 q x (q x v)
    cx, cy, cz = y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]
    cx2, cy2, cz2 = y * cz - z * cy, z * cx - x * cz, x * cy - y * cx
    return (v[0] + 2 * (w * cx + cx2), v[1] + 2 * (w * cy + cy2), v[2] + 2 * (w * cz + cz2))


def pack(t, r):
    return struct.pack("<12f", t[0], t[1], t[2], 0.0, r[0], r[1], r[2], r[3], 1.0, 1.0, 1.0, 0.0)


def frame(turned=None, offset=(0.0, 0.0, 0.0)):
    """turned: {bone: (pivot, quaternion)} turning the bone (and what it
    carries) about the pivot; offset moves every bone."""
    turned = turned or {}
    out = []
    for b, (_, _, t) in enumerate(BONES):
        r = (0.0, 0.0, 0.0, 1.0)
        p = t
        if b in turned:
            pivot, r = turned[b]
            rel = tuple(p[k] - pivot[k] for k in range(3))
            p = tuple(pivot[k] + rotate(r, rel)[k] for k in range(3))
        out.append(pack(tuple(p[k] + offset[k] for k in range(3)), r))
    return out


def clip(frames):
    blobs = [{"Base64": base64.b64encode(b"".join(f)).decode("ascii")} for f in frames]
    return {"KyAnimation": {"Skeleton": skeleton(BONES), "FrameCount": len(frames), "Frames": blobs}}


def upper_body_roll(angle):
    pivot = BONES[0][2]
    q = quat((0.0, 1.0, 0.0), angle)
    return frame({b: (pivot, q) for b in (1, 2, 3, 4)})


def one_shot(bones, axis, peak, pivot_bone, count=30):
    frames = []
    for i in range(count):
        a = peak * math.sin(math.pi * i / (count - 1))
        pivot = BONES[pivot_bone][2]
        q = quat(axis, a)
        frames.append(frame({b: (pivot, q) for b in bones}))
    return frames


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    models = root / "data/Data/Models"
    write(models / "SampleBoatRig.json", boat_rig())
    write(models / "BoatTransform.json", boat_transform())
    write(models / "Driver.json", driver_model())
    write(models / "DriverSlim.json", driver_model("DriverSlim", SLIM_BUILD))
    write(models / "DriverTurn.json", clip([upper_body_roll(-0.3), upper_body_roll(0.0), upper_body_roll(0.3)]))
    write(models / "DriverBounce.json", clip([frame(offset=(0, 0, -0.05)), frame(), frame(offset=(0, 0, 0.05))]))
    write(models / "DriverStart.json", clip(one_shot([4], (0.0, 1.0, 0.0), -1.2, 4)))
    write(models / "DriverWin.json", clip(one_shot([3, 4], (1.0, 0.0, 0.0), 1.4, 1)))
    write(models / "DriverLose.json", clip(one_shot([2], (1.0, 0.0, 0.0), 0.6, 2)))


if __name__ == "__main__":
    main()
