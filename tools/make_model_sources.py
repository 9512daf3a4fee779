#!/usr/bin/env python3
"""Writes the model source documents ("KyGfxScene") that the sample content
and the tests use:

  data/Data/Models/TinyHull.json    a 2 x 4 x 1 m box centred on the origin,
                                    ["Position", "Normal"], 24 vertices (one
                                    normal per face), 36 indices, counter-
                                    clockwise seen from outside, part "Hull"
  data/Data/Models/SampleBoat.json  the sample boat's drawn hull (a V bottom
                                    with chines, flared topsides, saddle,
                                    console, bars and engine cowling:
                                    boat_hulls.py), ["Position", "Normal",
                                    "TexCoord0"], part "Hull", its decal
                                    texture on both topsides, the transom and
                                    the fore deck
  data/Data/Models/SampleBoatFluids.json  the water's shape of the sample
                                    boat (its fluids mesh): its collision box
                                    (-1, -2, -0.3)..(1, 2, 0.5) with the bow's
                                    bottom raised to z 0.1 over the front metre,
                                    one normal per face, part "Hull", with the
                                    coordinates of hull_panel_uv
  data/Data/Models/SkyBox.json      a sky: a 800 m cube around the origin,
                                    each face split 3 x 3 (108 triangles),
                                    seen from inside (inward winding and
                                    normals), part "Sky"
  data/Data/Models/Crate.json       a breakable crate: four 0.5 m blocks
                                    placed by four top-level nodes on a 2 x 2
                                    grid (one flying piece each), part "Crate"
  data/Data/Models/LitDeck.json   a 6 x 6 x 0.5 m pad centred on the origin,
                                    each face split 6 x 6 (vertices every
                                    metre), part "Deck"
  data/Data/Models/LitCanopy.json a 4 x 4 x 0.2 m plate centred on the
                                    origin, part "Roof"
  data/Data/Models/StartGantry.json  the start gantry: two 0.6 m square posts
                                    8 m tall at x -26 and +26 and a 53 x 0.8 x
                                    1 m beam on them (top at z 8), part
                                    "Gantry"
  data/Data/Models/StartLamp.json   a start lamp: a 1.6 x 0.4 x 1.6 m box
                                    whose normals all point up, so that every
                                    face shows the lamp's colour at full
                                    strength under the key light, part "Lamp"
  data/Data/Models/Jetty.json       a 3 x 16 x 0.6 m jetty deck on four
                                    0.4 m piles reaching 1.5 m below its
                                    top, part "Jetty"
  data/Data/Models/PodiumBanner.json  a 3 x 0.1 x 1.5 m board whose +Y face
                                    carries a decal over its whole face,
                                    part "Banner"
  data/Data/Models/Rock.json        a rock: an irregular 7-sided prism 5 m
                                    across and 3 m tall, its top tilted,
                                    part "Rock"
  data/Data/Models/Debris.json      a debris chunk: a squashed, lopsided
                                    octahedron about 0.4 m across, one normal
                                    per face, part "Debris"
  data/Data/Models/Droplet.json     a water droplet: an octahedron 0.2 m
                                    across, stretched to 0.3 m along Z,
                                    part "Droplet"
  data/Data/Models/TreeTrunk.json   a tree trunk: a 6-sided prism standing on
                                    the origin, 0.7 m across at its foot and
                                    0.4 m at its top, 5 m tall, part "Trunk"
  data/Data/Models/CourseBuoy.json  a course buoy: an 8-sided tapered column,
                                    0.5 m below the water to 1 m above it,
                                    part "Buoy"
  data/Data/Models/HeatHazeColumn.json  the invisible column of hot air over
                                    an exhaust: a closed 8-sided prism of
                                    radius 1 standing on the origin, 1 m tall
                                    (scaled by its entity), part "Haze"
  data/Data/Models/Traffic/RiverBarge.json  a 6 x 18 x 2 m barge hull with
                                    a wheelhouse at its stern (-Y), part
                                    "Barge"
  data/Data/Models/Traffic/ShoreCar.json  a 1.8 x 4.4 m car standing on the
                                    origin, bonnet towards +Y, part "Car"
  data/Data/Models/ARArrow.json     the AR marker over the jump: a 0.5 m
                                    square shaft from 1.5 to 4.5 m up on a
                                    1.8 m square head whose tip, pointing
                                    down, is the origin, part "Arrow"
  tests/data/models/Tetrahedron.json  a closed tetrahedron with outward
                                    winding, ["Position"], 4 vertices, part
                                    "Hull"
  tests/data/models/MixedHull.json  the tiny hull's box with its top face
                                    (+Z, indices 24..29) as part "Top" and the
                                    other faces as parts "Rest", one mesh
  tests/data/models/StackedHulls.json  two tiny hull boxes, the second 2 m
                                    above the first, one part "Hull"

Run from the repository root: python3 tools/make_model_sources.py
"""
import base64
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from boat_hulls import v_hull  # noqa: E402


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


def split_faces(vertices, indices, n):
    # Each quad of four vertices (as box() writes them) becomes n x n quads.
    out_v, out_i = [], []
    for q in range(0, len(vertices), 4):
        c = vertices[q:q + 4]
        normal = c[0][3:]

        def at(u, v):
            return tuple(c[0][k] + (c[1][k] - c[0][k]) * u + (c[3][k] - c[0][k]) * v for k in range(3))
        for j in range(n):
            for i in range(n):
                base = len(out_v)
                for u, v in ((i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)):
                    out_v.append(at(u / n, v / n) + normal)
                out_i += [base, base + 1, base + 2, base, base + 2, base + 3]
    return out_v, out_i


def inside_out(vertices, indices):
    # Reversed winding and normals: the faces are seen from within.
    flipped = [v[:3] + tuple(-c for c in v[3:]) for v in vertices]
    reordered = []
    for t in range(0, len(indices), 3):
        reordered += [indices[t], indices[t + 2], indices[t + 1]]
    return flipped, reordered


def crate():
    v, i = box(0.25, 0.25, 0.25)
    doc = document("Block", ["Position", "Normal"], v, i, "Crate")
    doc["KyGfxScene"]["Nodes"] = [
        {"Transform": {"T": {"X": x, "Y": y, "Z": 0.25}}, "MeshInstance": {"Mesh": "Block"}}
        for x, y in ((-0.25, -0.25), (0.25, -0.25), (-0.25, 0.25), (0.25, 0.25))]
    return doc


def tetrahedron():
    vertices = [(0.0, 0.0, 0.0), (2.0, 0.0, 0.0), (0.0, 3.0, 0.0), (0.0, 0.0, 1.5)]
    indices = [0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3]
    return vertices, indices


def extruded_hull(x0, x1, profile):
    """A prism along X over a convex (y, z) profile; faces wound counter-
    clockwise seen from outside, one normal per face."""
    def sub(a, b):
        return tuple(p - q for p, q in zip(a, b))

    def cross(a, b):
        return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])

    def dot(a, b):
        return sum(p * q for p, q in zip(a, b))

    faces = [[(x1, y, z) for y, z in profile], [(x0, y, z) for y, z in profile]]
    n = len(profile)
    for i in range(n):
        (ya, za), (yb, zb) = profile[i], profile[(i + 1) % n]
        faces.append([(x0, ya, za), (x1, ya, za), (x1, yb, zb), (x0, yb, zb)])
    pts = [p for f in faces for p in f]
    centre = tuple(sum(c) / len(pts) for c in zip(*pts))
    vertices, indices = [], []
    for corners in faces:
        normal = cross(sub(corners[1], corners[0]), sub(corners[2], corners[0]))
        face_centre = tuple(sum(c) / len(corners) for c in zip(*corners))
        if dot(normal, sub(face_centre, centre)) < 0:
            corners = corners[::-1]
            normal = tuple(-c for c in normal)
        length = dot(normal, normal) ** 0.5
        normal = tuple(c / length for c in normal)
        base = len(vertices)
        vertices += [tuple(float(c) for c in p + normal) for p in corners]
        for k in range(1, len(corners) - 1):
            indices += [base, base + k, base + k + 1]
    return vertices, indices


# Where the sample hull's panels carry the boat's decal texture (2:1, the
# racing number on the left half, the decal on the right), each read the
# right way round from outside: (u, v) = ((a - a0) / width, (b0 - b) / height)
# with a the panel's horizontal axis as its viewer sees it and b its height.
# Beyond these rectangles the coordinates leave [0, 1], where the texture's
# clear frame (clamped) lets the paint show.
HULL_PANELS = {
    # normal: (axis index, axis sign, a0, width, height axis index, b0, height)
    (-1.0, 0.0, 0.0): (1, -1.0, -0.7, 1.4, 2, 0.5, 0.7),  # port side, bow to the viewer's left
    (1.0, 0.0, 0.0): (1, 1.0, -0.7, 1.4, 2, 0.5, 0.7),    # starboard side, bow to the right
    (0.0, -1.0, 0.0): (0, 1.0, -0.8, 1.6, 2, 0.5, 0.8),   # transom, seen from astern
    (0.0, 0.0, 1.0): (0, 1.0, -1.0, 2.0, 1, 1.8, 1.0),    # fore deck, read from astern
}


def hull_panel_uv(vertex):
    """(u, v) of a hull vertex (position + face normal); (0, 0), the clear
    corner, off the panels."""
    panel = HULL_PANELS.get(tuple(round(c, 6) + 0.0 for c in vertex[3:6]))
    if panel is None:
        return (0.0, 0.0)
    axis, sign, a0, width, up, b0, height = panel
    return ((sign * vertex[axis] - a0) / width, (b0 - vertex[up]) / height)


def sample_hull():
    """The sample boat's shape in the water: vertices (position, normal, u,
    v), indices."""
    v, i = extruded_hull(-1.0, 1.0, [(-2.0, -0.3), (1.0, -0.3), (2.0, 0.1), (2.0, 0.5), (-2.0, 0.5)])
    return [p + hull_panel_uv(p) for p in v], i


def mixed_hull():
    v, i = box(1.0, 2.0, 0.5)
    doc = document("Hull", ["Position", "Normal"], v, i, "Rest")
    doc["KyGfxScene"]["Meshes"][0]["Parts"] = [
        {"Material": "Rest", "StartIndex": 0, "TriCount": 8},
        {"Material": "Top", "StartIndex": 24, "TriCount": 2},
        {"Material": "Rest", "StartIndex": 30, "TriCount": 2}]
    return doc


def stacked_hulls():
    v, i = box(1.0, 2.0, 0.5)
    raised = [p[:2] + (p[2] + 2.0,) + p[3:] for p in v]
    return document("Hull", ["Position", "Normal"], v + raised, i + [k + len(v) for k in i], "Hull")


def merged(*pieces):
    # Boxes (or any vertex/index lists) moved by their offsets into one mesh.
    vertices, indices = [], []
    for (v, i), (dx, dy, dz) in pieces:
        base = len(vertices)
        vertices += [(p[0] + dx, p[1] + dy, p[2] + dz) + tuple(p[3:]) for p in v]
        indices += [k + base for k in i]
    return vertices, indices


def start_gantry():
    post = box(0.3, 0.3, 4.0)
    beam = box(26.5, 0.4, 0.5)
    return merged((post, (-26.0, 0.0, 4.0)), (post, (26.0, 0.0, 4.0)), (beam, (0.0, 0.0, 7.5)))


def start_lamp():
    v, i = box(0.8, 0.2, 0.8)
    return [p[:3] + (0.0, 0.0, 1.0) for p in v], i


def jetty():
    deck = box(1.5, 8.0, 0.3)
    pile = box(0.2, 0.2, 0.6)
    return merged((deck, (0.0, 0.0, 0.3)), *[(pile, (x, y, -0.6)) for x in (-1.2, 1.2) for y in (-7.5, 7.5)])


def podium_banner():
    """The podium's banner: a 3 x 1.5 m board 0.1 m thick, its +Y face
    carrying the whole decal (u along -X, the way a viewer facing it reads,
    v down); the other faces take the decal's clear corner."""
    hx, hz = 1.5, 0.75
    v, i = box(hx, 0.05, hz)
    out = []
    for p in v:
        uv = ((hx - p[0]) / (2 * hx), (hz - p[2]) / (2 * hz)) if p[4] > 0.5 else (0.0, 0.0)
        out.append(p + uv)
    return out, i


def river_barge():
    # A flat 6 x 18 m hull, 2 m deep, with a wheelhouse at the stern.
    hull = box(3.0, 9.0, 1.0)
    house = box(1.5, 1.5, 1.0)
    return merged((hull, (0.0, 0.0, 0.5)), (house, (0.0, -6.5, 2.5)))


def shore_car():
    # A 1.8 x 4.4 m car on its wheels: a body 0.9 m tall and a cabin.
    body = box(0.9, 2.2, 0.45)
    cabin = box(0.8, 1.1, 0.35)
    return merged((body, (0.0, 0.0, 0.75)), (cabin, (0.0, -0.3, 1.55)))


def rock():
    # Radii round the prism and the top's height at each corner.
    radii = (2.5, 2.1, 2.4, 1.8, 2.3, 2.0, 2.2)
    heights = (3.0, 2.6, 2.2, 1.9, 2.1, 2.5, 2.9)
    n = len(radii)
    ring = [(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k, r in enumerate(radii)]
    top = [(x, y, h - 1.0) for (x, y), h in zip(ring, heights)]
    bottom = [(x, y, -1.0) for x, y in ring]

    def normal(a, b, c):
        u = tuple(q - p for p, q in zip(a, b))
        w = tuple(q - p for p, q in zip(a, c))
        nx, ny, nz = u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]
        length = (nx * nx + ny * ny + nz * nz) ** 0.5
        return (nx / length, ny / length, nz / length)

    vertices, indices = [], []

    def face(corners):
        nrm = normal(*corners[:3])
        base = len(vertices)
        vertices.extend(tuple(float(c) for c in p + nrm) for p in corners)
        for k in range(1, len(corners) - 1):
            indices.extend((base, base + k, base + k + 1))
    # The top is not planar: a fan of triangles round its centre.
    centre = (0.0, 0.0, sum(p[2] for p in top) / n)
    for k in range(n):
        face([centre, top[k], top[(k + 1) % n]])
    face(bottom[::-1])
    for k in range(n):
        j = (k + 1) % n
        face([bottom[k], bottom[j], top[j], top[k]])
    return vertices, indices


def octahedron(rx_neg, rx_pos, ry_neg, ry_pos, rz_neg, rz_pos):
    """An octahedron with its six tips on the axes at the given distances;
    faces wound counter-clockwise seen from outside, one normal per face."""
    tips = {"-x": (-rx_neg, 0.0, 0.0), "+x": (rx_pos, 0.0, 0.0), "-y": (0.0, -ry_neg, 0.0),
            "+y": (0.0, ry_pos, 0.0), "-z": (0.0, 0.0, -rz_neg), "+z": (0.0, 0.0, rz_pos)}
    vertices, indices = [], []
    for sx in ("-x", "+x"):
        for sy in ("-y", "+y"):
            for sz in ("-z", "+z"):
                a, b, c = tips[sx], tips[sy], tips[sz]
                u = tuple(q - p for p, q in zip(a, b))
                w = tuple(q - p for p, q in zip(a, c))
                n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
                outward = sum(x * y for x, y in zip(n, (sum(t) for t in zip(a, b, c)))) > 0
                if not outward:
                    b, c = c, b
                    n = tuple(-x for x in n)
                length = sum(x * x for x in n) ** 0.5
                n = tuple(x / length for x in n)
                base = len(vertices)
                vertices.extend(tuple(float(k) for k in p + n) for p in (a, b, c))
                indices.extend((base, base + 1, base + 2))
    return vertices, indices


def frustum(n, foot, top, height, z0=0.0):
    """An n-sided tapered prism from z0 up to z0 + height, radii `foot` and
    `top` at its corners, flat sides and a cap; the foot stays open."""
    ring = [(math.cos(2 * math.pi * k / n), math.sin(2 * math.pi * k / n)) for k in range(n)]
    vertices, indices = [], []
    for k in range(n):
        (x0, y0), (x1, y1) = ring[k], ring[(k + 1) % n]
        mx, my = (x0 + x1) * 0.5, (y0 + y1) * 0.5
        length = math.hypot(mx, my)
        # Outward normal, tilted up by the taper.
        slope = (foot - top) / height
        nz = slope / math.sqrt(1.0 + slope * slope)
        scale = math.sqrt(1.0 - nz * nz) / length
        nrm = (mx * scale, my * scale, nz)
        base = len(vertices)
        for (x, y), r, z in (((x0, y0), foot, z0), ((x1, y1), foot, z0), ((x1, y1), top, z0 + height),
                             ((x0, y0), top, z0 + height)):
            vertices.append((x * r, y * r, z) + nrm)
        indices.extend((base, base + 1, base + 2, base, base + 2, base + 3))
    base = len(vertices)
    for x, y in ring:
        vertices.append((x * top, y * top, z0 + height, 0.0, 0.0, 1.0))
    for k in range(1, n - 1):
        indices.extend((base, base + k, base + k + 1))
    return [tuple(float(c) for c in v) for v in vertices], indices


def tree_trunk():
    # Six sides; the open foot stands in the rock.
    return frustum(6, 0.35, 0.2, 5.0)


def course_buoy():
    # Eight sides, 1 m across at the water line, 0.45 m at its top 1 m above
    # it, reaching 0.5 m below (its open foot never shows).
    return frustum(8, 0.55, 0.225, 1.5, -0.5)


def heat_haze_column():
    # Eight flat sides, both ends capped; its height runs 0..1 so that the
    # haze material can fade the shimmer out towards the top.
    n = 8
    ring = [(math.cos(2 * math.pi * (k + 0.5) / n), math.sin(2 * math.pi * (k + 0.5) / n)) for k in range(n)]
    vertices, indices = [], []
    for k in range(n):
        (x0, y0), (x1, y1) = ring[k], ring[(k + 1) % n]
        mx, my = (x0 + x1) * 0.5, (y0 + y1) * 0.5
        length = math.hypot(mx, my)
        nrm = (mx / length, my / length, 0.0)
        base = len(vertices)
        for x, y, z in ((x0, y0, 0.0), (x1, y1, 0.0), (x1, y1, 1.0), (x0, y0, 1.0)):
            vertices.append((x, y, z) + nrm)
        indices.extend((base, base + 1, base + 2, base, base + 2, base + 3))
    for z, nz in ((1.0, 1.0), (0.0, -1.0)):
        base = len(vertices)
        for x, y in ring:
            vertices.append((x, y, z, 0.0, 0.0, nz))
        for k in range(1, n - 1):
            indices.extend((base, base + k, base + k + 1) if nz > 0 else (base, base + k + 1, base + k))
    return [tuple(float(c) for c in v) for v in vertices], indices


def ar_arrow():
    # The AR marker over the jump: a shaft 3 m long standing on a four-sided
    # head that points down, its tip at the origin (the overlay's anchor).
    shaft = box(0.25, 0.25, 1.5)
    v, i = merged((shaft, (0.0, 0.0, 3.0)))
    base, half = 1.5, 0.9
    corners = [(-half, -half, base), (half, -half, base), (half, half, base), (-half, half, base)]
    tip = (0.0, 0.0, 0.0)
    for k in range(4):
        a, b = corners[k], corners[(k + 1) % 4]
        ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        wx, wy, wz = tip[0] - a[0], tip[1] - a[1], tip[2] - a[2]
        n = (uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx)
        length = math.sqrt(sum(c * c for c in n))
        n = tuple(c / length for c in n)
        start = len(v)
        v += [p + n for p in (a, b, tip)]
        i += [start, start + 1, start + 2]
    start = len(v)
    v += [p + (0.0, 0.0, 1.0) for p in corners]
    i += [start, start + 2, start + 1, start, start + 3, start + 2]
    return v, i


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(".")
    v, i = box(1.0, 2.0, 0.5)
    write(root / "data/Data/Models/TinyHull.json", document("Hull", ["Position", "Normal"], v, i, "Hull"))
    v, i = sample_hull()
    write(root / "data/Data/Models/SampleBoatFluids.json",
          document("Hull", ["Position", "Normal", "TexCoord0"], v, i, "Hull"))
    v, i = v_hull()
    write(root / "data/Data/Models/SampleBoat.json",
          document("Hull", ["Position", "Normal", "TexCoord0"], v, i, "Hull"))
    v, i = inside_out(*split_faces(*box(400.0, 400.0, 400.0), 3))
    write(root / "data/Data/Models/SkyBox.json", document("Sky", ["Position", "Normal"], v, i, "Sky"))
    write(root / "data/Data/Models/Crate.json", crate())
    v, i = split_faces(*box(3.0, 3.0, 0.25), 6)
    write(root / "data/Data/Models/LitDeck.json", document("Deck", ["Position", "Normal"], v, i, "Deck"))
    v, i = box(2.0, 2.0, 0.1)
    write(root / "data/Data/Models/LitCanopy.json", document("Roof", ["Position", "Normal"], v, i, "Roof"))
    write(root / "tests/data/models/MixedHull.json", mixed_hull())
    write(root / "tests/data/models/StackedHulls.json", stacked_hulls())
    # A course marker floating upright: 1 m across, 1.6 m tall, half under water.
    v, i = box(0.5, 0.5, 0.8)
    write(root / "data/Data/Models/MarkerBuoy.json", document("Buoy", ["Position", "Normal"], v, i, "Buoy"))
    for name, part, mesh in (("StartGantry", "Gantry", start_gantry()), ("StartLamp", "Lamp", start_lamp()),
                             ("Jetty", "Jetty", jetty()), ("Rock", "Rock", rock()),
                             ("TreeTrunk", "Trunk", tree_trunk()), ("CourseBuoy", "Buoy", course_buoy()),
                             ("HeatHazeColumn", "Haze", heat_haze_column()), ("ARArrow", "Arrow", ar_arrow())):
        write(root / ("data/Data/Models/%s.json" % name), document(part, ["Position", "Normal"], *mesh, part))
    v, i = podium_banner()
    write(root / "data/Data/Models/PodiumBanner.json",
          document("Banner", ["Position", "Normal", "TexCoord0"], v, i, "Banner"))
    # A floating barrel: 0.6 m across, 0.9 m tall.
    v, i = box(0.3, 0.3, 0.45)
    write(root / "data/Data/Models/Barrel.json", document("Barrel", ["Position", "Normal"], v, i, "Barrel"))
    for name, part, mesh in (("RiverBarge", "Barge", river_barge()), ("ShoreCar", "Car", shore_car())):
        write(root / ("data/Data/Models/Traffic/%s.json" % name), document(part, ["Position", "Normal"], *mesh, part))
    v, i = octahedron(0.22, 0.18, 0.15, 0.2, 0.1, 0.14)
    write(root / "data/Data/Models/Debris.json", document("Debris", ["Position", "Normal"], v, i, "Debris"))
    v, i = octahedron(0.1, 0.1, 0.1, 0.1, 0.12, 0.18)
    write(root / "data/Data/Models/Droplet.json", document("Droplet", ["Position", "Normal"], v, i, "Droplet"))
    v, i = tetrahedron()
    write(root / "tests/data/models/Tetrahedron.json", document("Tetrahedron", ["Position"], v, i, "Hull"))


if __name__ == "__main__":
    main()
