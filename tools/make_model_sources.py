#!/usr/bin/env python3
"""Writes the model source documents ("KyGfxScene") that the sample content
and the tests use:

  data/Data/Models/TinyHull.json    a 2 x 4 x 1 m box centred on the origin,
                                    ["Position", "Normal"], 24 vertices (one
                                    normal per face), 36 indices, counter-
                                    clockwise seen from outside, part "Hull"
  tests/data/models/Tetrahedron.json  a closed tetrahedron with outward
                                    winding, ["Position"], 4 vertices, part
                                    "Hull"

Run from the repository root: python3 tools/make_model_sources.py
"""
import base64
import json
import struct
import sys
from pathlib import Path


def blob(fmt, values):
    return {"Base64": base64.b64encode(struct.pack("<%d%s" % (len(values), fmt), *values)).decode("ascii")}


def document(name, declaration, vertices, indices, material):
    floats = [f for v in vertices for f in v]
    stride = 4 * len(vertices[0])
    return {"KyGfxScene": {"Meshes": [{
        "Name": name,
        "VertexDeclaration": declaration,
        "Verts": {"Data": blob("f", floats)},
        "NumVerts": len(vertices),
        "VertexSize": stride,
        "Indices": {"Data": blob("I", indices), "IndexCount": len(indices)},
        "Parts": [{"Material": material, "StartIndex": 0, "TriCount": len(indices) // 3}],
    }]}}


def box(hx, hy, hz):
    # Each face: its normal and four corners counter-clockwise seen from outside.
    faces = [
        ((1, 0, 0), [(hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz), (hx, -hy, hz)]),
        ((-1, 0, 0), [(-hx, hy, -hz), (-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz)]),
        ((0, 1, 0), [(hx, hy, -hz), (-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz)]),
        ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
        ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
        ((0, 0, -1), [(-hx, hy, -hz), (hx, hy, -hz), (hx, -hy, -hz), (-hx, -hy, -hz)]),
    ]
    vertices, indices = [], []
    for normal, corners in faces:
        base = len(vertices)
        vertices += [tuple(float(c) for c in p + normal) for p in corners]
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return vertices, indices


def tetrahedron():
    vertices = [(0.0, 0.0, 0.0), (2.0, 0.0, 0.0), (0.0, 3.0, 0.0), (0.0, 0.0, 1.5)]
    indices = [0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3]
    return vertices, indices


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    v, i = box(1.0, 2.0, 0.5)
    write(root / "data/Data/Models/TinyHull.json", document("Hull", ["Position", "Normal"], v, i, "Hull"))
    v, i = tetrahedron()
    write(root / "tests/data/models/Tetrahedron.json", document("Tetrahedron", ["Position"], v, i, "Hull"))


if __name__ == "__main__":
    main()
