#!/usr/bin/env python3
"""Writes the sample collision scene data/Data/Models/CollisionGround.json: a
40 m x 20 m ground at z = 0 whose half at negative x carries the scene
material "Stone" and the other half "Plain", plus a low "Stone" ramp. The
collision-mesh asset "CollisionGround" maps the materials to collision
materials. Run from anywhere."""
import base64
import json
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def quad(x0, y0, x1, y1, z0=0.0, z1=0.0):
    # Two triangles facing up (+z), counter-clockwise seen from above.
    a, b, c, d = (x0, y0, z0), (x1, y0, z1), (x1, y1, z1), (x0, y1, z0)
    return [a, b, c, a, c, d]


PARTS = {
    "Plain": quad(0, -10, 20, 10),
    "Stone": quad(-20, -10, 0, 10) + quad(-16, 4, -8, 8, 0.0, 1.0),
}


def main():
    verts, indices, parts = [], [], []
    for name in sorted(PARTS):
        corners = PARTS[name]
        parts.append({"Material": name, "StartIndex": len(indices), "TriCount": len(corners) // 3})
        for c in corners:
            indices.append(len(verts))
            verts.append(c)
    vbytes = b"".join(struct.pack("<3f", *v) for v in verts)
    ibytes = b"".join(struct.pack("<I", i) for i in indices)
    mesh = {
        "Name": "CollisionGround",
        "VertexDeclaration": ["Position"],
        "NumVerts": len(verts),
        "VertexSize": 12,
        "Verts": {"Data": {"Base64": base64.b64encode(vbytes).decode("ascii")}},
        "Indices": {"Data": {"Base64": base64.b64encode(ibytes).decode("ascii")}, "IndexCount": len(indices)},
        "Parts": parts,
    }
    path = os.path.join(ROOT, "data", "Data", "Models", "CollisionGround.json")
    with open(path, "w") as f:
        json.dump({"KyGfxScene": {"Meshes": [mesh]}}, f, indent=1)  # no "Nodes": the mesh sits at the root
        f.write("\n")


if __name__ == "__main__":
    main()
