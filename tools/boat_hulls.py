"""The sample boat's drawn hull: a planing V bottom with hard chines,
flared topsides, a deck with a saddle, a console with its bars and an
engine cowling, inside the boat's collision box (-1, -2, -0.3)..(1, 2,
0.5) below the deck. Model space: X to starboard, Y forward, Z up.

v_hull() gives (vertices, indices): vertices (x, y, z, nx, ny, nz, u, v),
one normal per face, faces counter-clockwise seen from outside. The
texture coordinates lay the boat's decal texture (2:1, the racing number
on the left half, the decal on the right) on both topsides, the transom
and the fore deck, read the right way round from outside; elsewhere they
leave [0, 1], where the texture's clear frame (clamped) lets the paint
show.
"""
import math

# Stations from the transom to the bow: (y, keel z, chine half width,
# chine z, deck half width). The deck is at z 0.5.
STATIONS = (
    (-2.0, -0.3, 0.86, -0.06, 0.96),
    (-0.4, -0.3, 0.86, -0.06, 0.96),
    (0.8, -0.27, 0.8, -0.03, 0.94),
    (1.5, -0.12, 0.55, 0.08, 0.74),
    (2.0, 0.2, 0.06, 0.32, 0.1),
)
DECK_Z = 0.5

# Deck fittings: boxes (centre, half extents) standing on the deck.
FITTINGS = (
    ((0.0, -0.62, 0.56), (0.2, 0.34, 0.06)),     # the saddle under the driver
    ((0.0, 0.22, 0.72), (0.2, 0.14, 0.22)),      # the console before the driver
    ((0.0, 0.06, 1.0), (0.34, 0.025, 0.025)),    # the bars the driver holds
    ((0.0, -1.6, 0.6), (0.55, 0.34, 0.1)),       # the engine cowling aft
)

# Decal panels: kind -> (horizontal axis, sign, a0, width, b0, height),
# u = (sign * p[axis] - a0) / width and v = (b0 - p[z or y]) / height.
PANELS = {
    "port": (1, -1.0, -0.7, 1.4, DECK_Z, 0.7),        # bow to the viewer's left
    "starboard": (1, 1.0, -0.7, 1.4, DECK_Z, 0.7),    # bow to the right
    "transom": (0, 1.0, -0.8, 1.6, DECK_Z, 0.8),      # seen from astern
    "deck": (0, 1.0, -0.6, 1.2, 1.6, 0.6),            # fore deck, read from astern
}


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def _uv(kind, p):
    panel = PANELS.get(kind)
    if panel is None:
        return (0.0, 0.0)
    axis, sign, a0, width, b0, height = panel
    up = 1 if kind == "deck" else 2
    return ((sign * p[axis] - a0) / width, (b0 - p[up]) / height)


class _Mesh:
    def __init__(self):
        self.vertices, self.indices = [], []

    def face(self, corners, outward, kind=None):
        """A flat convex face; its winding turned to face `outward`."""
        n = unit(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        if sum(a * b for a, b in zip(n, outward)) < 0:
            corners, n = corners[::-1], tuple(-c for c in n)
        base = len(self.vertices)
        self.vertices += [tuple(float(c) for c in p + n + _uv(kind, p)) for p in corners]
        for k in range(1, len(corners) - 1):
            self.indices += [base, base + k, base + k + 1]

    def box(self, centre, half):
        cx, cy, cz = centre
        hx, hy, hz = half
        for axis in range(3):
            for sign in (-1.0, 1.0):
                a, b = [k for k in range(3) if k != axis]
                corners = []
                for da, db in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [cx, cy, cz]
                    p[axis] += sign * half[axis]
                    p[a] += da * half[a]
                    p[b] += db * half[b]
                    corners.append(tuple(p))
                outward = [0.0, 0.0, 0.0]
                outward[axis] = sign
                self.face(corners, tuple(outward))


def v_hull():
    m = _Mesh()
    for (y0, k0, c0, cz0, d0), (y1, k1, c1, cz1, d1) in zip(STATIONS, STATIONS[1:]):
        keel = ((0.0, y0, k0), (0.0, y1, k1))
        for side, kind in ((-1.0, "port"), (1.0, "starboard")):
            chine = ((side * c0, y0, cz0), (side * c1, y1, cz1))
            deck = ((side * d0, y0, DECK_Z), (side * d1, y1, DECK_Z))
            # The bottom panel, keel to chine, and the topside, chine to deck.
            m.face([keel[0], chine[0], chine[1], keel[1]], (side * 0.5, 0.0, -1.0))
            m.face([chine[0], deck[0], deck[1], chine[1]], (side, 0.0, 0.0), kind)
        m.face([(-d0, y0, DECK_Z), (d0, y0, DECK_Z), (d1, y1, DECK_Z), (-d1, y1, DECK_Z)], (0.0, 0.0, 1.0), "deck")
    y, k, c, cz, d = STATIONS[0]
    m.face([(0.0, y, k), (c, y, cz), (d, y, DECK_Z), (-d, y, DECK_Z), (-c, y, cz)], (0.0, -1.0, 0.0), "transom")
    y, k, c, cz, d = STATIONS[-1]
    m.face([(0.0, y, k), (c, y, cz), (d, y, DECK_Z), (-d, y, DECK_Z), (-c, y, cz)], (0.0, 1.0, 0.0))
    for centre, half in FITTINGS:
        m.box(centre, half)
    return m.vertices, m.indices
