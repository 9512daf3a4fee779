/*
 * Cuts a polygon into triangles by repeatedly removing a convex corner whose triangle holds no
 * other remaining point. Each cut appends one triangle and shortens a fixed-size index list on the
 * stack, until two points are left or no corner qualifies.
 */
#include "KyTriangulate.h"

namespace {
constexpr float kInsideEpsilon = 1.1920929e-7f;

// Tests p against the three edges. The small tolerance makes points on an edge count as inside, so
// a point touching a candidate triangle also blocks it.
bool isInsideOrOn(const KyVector2& p, const KyVector2& prev, const KyVector2& cur, const KyVector2& next) {
    const float e1 = (p.y - prev.y) * (next.x - prev.x) - (p.x - prev.x) * (next.y - prev.y);
    const float e2 = (p.y - next.y) * (cur.x - next.x) - (p.x - next.x) * (cur.y - next.y);
    const float e3 = (p.y - cur.y) * (prev.x - cur.x) - (p.x - cur.x) * (prev.y - cur.y);
    return e1 < kInsideEpsilon && e2 < kInsideEpsilon && e3 < kInsideEpsilon;
}
}  // namespace

bool triangulatePolygon2d(const KyVector2* points, int n, KyArray<uint16_t>& out) {
    if (n < 3 || n > kKyTriangulateMaxPoints) return false;
    uint16_t remaining[kKyTriangulateMaxPoints];
    int count = n;
    for (int i = 0; i < n; ++i) remaining[i] = uint16_t(i);

    while (count > 2) {
        bool clipped = false;
        for (int j = count - 1; j >= 0; --j) {
            const uint16_t cur = remaining[j];
            const uint16_t prev = remaining[(j - 1 + count) % count];
            const uint16_t next = remaining[(j + 1) % count];
            const KyVector2& c = points[cur];
            const KyVector2& p = points[prev];
            const KyVector2& nx = points[next];
            const float cross = (nx.x - c.x) * (c.y - p.y) - (nx.y - c.y) * (c.x - p.x);
            // Skips reflex and collinear corners. For (0,0), (1,0), (1,1) the cross product is -1,
            // so the middle corner is a candidate.
            if (cross >= 0.0f) continue;
            bool ear = true;
            for (int k = 0; k < count && ear; ++k) {
                const uint16_t other = remaining[k];
                if (other == cur || other == prev || other == next) continue;
                if (isInsideOrOn(points[other], p, c, nx)) ear = false;
            }
            if (!ear) continue;
            // The square (0,0), (1,0), (1,1), (0,1) gives 3,2,0 and then 2,1,0. Putting the corner
            // first reverses the input winding.
            out.push_back(cur);
            out.push_back(prev);
            out.push_back(next);
            for (int k = j; k + 1 < count; ++k) remaining[k] = remaining[k + 1];
            --count;
            clipped = true;
            break;
        }
        // Without this a polygon with no ear left would loop forever. Triangles already appended
        // stay, and the result is still true.
        if (!clipped) break;
    }
    return true;
}
