/*
 * Turns screen rectangles into the outline of their union, and that outline into border quads and
 * a fill polygon. compute snaps the rectangles to whole pixels, lays down directed edges, merges
 * those on a shared line, cuts away what lies inside a rectangle and chains the rest from the
 * first segment. Integer pixels let shared edges and end points match exactly; the points go back
 * to normalised coordinates only on output. buildBorderQuads and buildFill take such an outline
 * and pick texture quarters and offsets from the turn at a point and the direction to the next
 * one.
 */
#include "KyBoxOutline.h"

#include <algorithm>
#include <utility>

namespace {
struct BoxOutlinePixels {
    int32_t k, l, m, n;  // left, right, top, bottom
    // A rectangle can become empty by snapping: one 0.3 pixels wide at 10.0 has both sides at 10.
    bool empty() const { return !(k < l && m < n); }
};

// Snaps the far sides from x + width and y + height instead of snapping the size, so that a box
// ending where another begins gets the same pixel: with w = 100, x 0.1 and width 0.2 end at 30,
// where a box at x 0.3 starts.
BoxOutlinePixels boxOutlinePixels(const KyRect& r, float w, float h) {
    return {KyBoxOutline::snap(r.x * w), KyBoxOutline::snap((r.x + r.width) * w), KyBoxOutline::snap(r.y * h),
            KyBoxOutline::snap((r.y + r.height) * h)};
}

bool boxOutlineHorizontal(int32_t code) { return code == 0 || code == 1; }

// A point's two coordinates in one number.
int64_t boxOutlinePoint(int32_t x, int32_t y) { return int64_t(uint64_t(uint32_t(x)) << 32 | uint32_t(y)); }

// A segment's start or end point and its index, ordered by both.
struct BoxOutlineEnd {
    int64_t point;
    int index;
    bool operator<(const BoxOutlineEnd& o) const { return point < o.point || (point == o.point && index < o.index); }
};

// The lowest index other than `skip` among the ends at `point`; -1 for none.
int boxOutlineFirstAt(const BoxOutlineEnd* ends, int n, int64_t point, int skip) {
    // Index -1 sorts before the real indices, so the search lands on the first end at this point.
    const BoxOutlineEnd* e = std::lower_bound(ends, ends + n, BoxOutlineEnd{point, -1});
    for (; e != ends + n && e->point == point; ++e)
        if (e->index != skip) return e->index;
    return -1;
}

// A segment's direction and the line it lies on (its y when horizontal, its
// x when vertical) in one number: segments merge only when these agree.
int64_t boxOutlineLine(const KyBoxOutline::Segment& s) {
    return boxOutlinePoint(s.code, boxOutlineHorizontal(s.code) ? s.y0 : s.x0);
}

// Clips one segment against the open interior of `p`, appending what passes.
void boxOutlineClip(const KyBoxOutline::Segment& s, const BoxOutlinePixels& p, KyBoxOutline::Segment* out,
                    int& count) {
    auto push = [&](const KyBoxOutline::Segment& seg) {
        if (count < KyBoxOutline::kMaxSegments) out[count++] = seg;
    };
    const int32_t xa = std::min(s.x0, s.x1), xb = std::max(s.x0, s.x1);
    const int32_t ya = std::min(s.y0, s.y1), yb = std::max(s.y0, s.y1);
    if (ya == yb) {
        const int32_t y = ya;
        // The strict comparisons keep a segment that runs along a side of p, so a rectangle never
        // cuts its own edges.
        if (!(p.m < y && y < p.n) || xb <= p.k || xa >= p.l) return push(s);
        // A segment crossing the whole box leaves two pieces: x 0 to 10 against a box from 3 to 7
        // gives 0 to 3 and 7 to 10. Pieces run towards larger x or y even when the code says
        // otherwise, so code that follows them must accept either end as the start.
        if (xa < p.k) push({xa, y, p.k, y, s.code});
        if (xb > p.l) push({p.l, y, xb, y, s.code});
        return;
    }
    const int32_t x = xa;
    if (!(p.k < x && x < p.l) || yb <= p.m || ya >= p.n) return push(s);
    if (ya < p.m) push({x, ya, x, p.m, s.code});
    if (yb > p.n) push({x, p.n, x, yb, s.code});
}

// Merges collinear segments of one direction whose ranges overlap or touch.
// Each segment's direction and line, packed, turn most pairs away at one
// comparison.
void boxOutlineMerge(KyBoxOutline::Segment* segs, int& n) {
    using Segment = KyBoxOutline::Segment;
    int64_t lines[KyBoxOutline::kMaxSegments];
    for (int i = 0; i < n; ++i) lines[i] = boxOutlineLine(segs[i]);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n;) {
            // Edges of opposite direction on one line have different codes and stay apart, such as
            // the right side of one box and the left side of its neighbour.
            if (lines[j] != lines[i]) {
                ++j;
                continue;
            }
            Segment& a = segs[i];
            const Segment& b = segs[j];
            const bool horizontal = boxOutlineHorizontal(a.code);
            const int32_t aLo = horizontal ? std::min(a.x0, a.x1) : std::min(a.y0, a.y1);
            const int32_t aHi = horizontal ? std::max(a.x0, a.x1) : std::max(a.y0, a.y1);
            const int32_t bLo = horizontal ? std::min(b.x0, b.x1) : std::min(b.y0, b.y1);
            const int32_t bHi = horizontal ? std::max(b.x0, b.x1) : std::max(b.y0, b.y1);
            // Touching ranges pass this test: 0 to 10 and 10 to 20 become 0 to 20.
            if (bLo > aHi || bHi < aLo) {
                ++j;
                continue;
            }
            const int32_t lo = std::min(aLo, bLo), hi = std::max(aHi, bHi);
            // The merged range is written back in the direction of its code, ascending for 1 and 3
            // and descending for 0 and 2.
            const bool ascending = a.code == 1 || a.code == 3;
            const int32_t from = ascending ? lo : hi, to = ascending ? hi : lo;
            if (horizontal) {
                a.x0 = from;
                a.x1 = to;
            } else {
                a.y0 = from;
                a.y1 = to;
            }
            // The last segment fills the gap and its packed line moves with it; j stays put so
            // that the newcomer is compared as well.
            segs[j] = segs[--n];
            lines[j] = lines[n];
        }
    }
}
}  // namespace

// Takes the screen size in pixels as pixelSize and returns 0 for no rectangles, a size that is not
// positive, or nothing left to chain. Two boxes covering pixels 0 to 10 and 5 to 15 in both axes
// give eight points: (0, 0), (10, 0), (10, 5), (15, 5), (15, 15), (5, 15), (5, 10), (0, 10), each
// divided by the screen size.
int KyBoxOutline::compute(const KyRect* rects, int count, const KyVector2& pixelSize, KyVector2 out[kMaxPoints]) {
    const float w = pixelSize.x, h = pixelSize.y;
    if (!rects || count <= 0 || w <= 0.0f || h <= 0.0f) return 0;
    count = std::min(count, kMaxRects);
    // One rectangle needs no merging or clipping; its corners come out in the same clockwise order
    // as the edges below.
    if (count == 1) {
        const BoxOutlinePixels p = boxOutlinePixels(rects[0], w, h);
        out[0] = {float(p.k) / w, float(p.m) / h};
        out[1] = {float(p.l) / w, float(p.m) / h};
        out[2] = {float(p.l) / w, float(p.n) / h};
        out[3] = {float(p.k) / w, float(p.n) / h};
        return 4;
    }

    Segment buffers[2][kMaxSegments];
    Segment* segs = buffers[0];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const BoxOutlinePixels p = boxOutlinePixels(rects[i], w, h);
        // Four edges for each of at most 32 rectangles fill the 128 slots exactly.
        if (p.empty() || n + 4 > kMaxSegments) continue;
        segs[n++] = {p.k, p.m, p.l, p.m, 1};
        segs[n++] = {p.l, p.m, p.l, p.n, 3};
        segs[n++] = {p.l, p.n, p.k, p.n, 0};
        segs[n++] = {p.k, p.n, p.k, p.m, 2};
    }

    // Merging has to come before clipping: edges of aligned boxes can lie on top of one another
    // where no open interior removes them, and the chain would then meet the duplicates.
    boxOutlineMerge(segs, n);

    int which = 0;
    for (int i = 0; i < count; ++i) {
        const BoxOutlinePixels p = boxOutlinePixels(rects[i], w, h);
        if (p.empty()) continue;
        // Clipping can turn one segment into two, so the result goes to the other buffer; writing
        // in place would overwrite segments not yet read.
        Segment* next = buffers[1 - which];
        int m = 0;
        for (int s = 0; s < n; ++s) boxOutlineClip(buffers[which][s], p, next, m);
        which = 1 - which;
        n = m;
    }
    segs = buffers[which];
    if (n == 0) return 0;

    int points = 0;
    out[points++] = {float(segs[0].x0) / w, float(segs[0].y0) / h};
    int32_t cx = segs[0].x1, cy = segs[0].y1;
    int current = 0;
    // The segments by start and by end point (then index): the next one is
    // the first by index, other than the current, that starts or ends at
    // the chain's end; starting there wins over ending there.
    BoxOutlineEnd starts[kMaxSegments], ends[kMaxSegments];
    for (int s = 0; s < n; ++s) {
        starts[s] = {boxOutlinePoint(segs[s].x0, segs[s].y0), s};
        ends[s] = {boxOutlinePoint(segs[s].x1, segs[s].y1), s};
    }
    std::sort(starts, starts + n);
    std::sort(ends, ends + n);
    while (points < kMaxPoints) {
        const int64_t at = boxOutlinePoint(cx, cy);
        const int from = boxOutlineFirstAt(starts, n, at, current), to = boxOutlineFirstAt(ends, n, at, current);
        const bool forward = from >= 0 && (to < 0 || from <= to);
        const int found = forward ? from : to;
        // Coming back to segment 0 closes the loop without repeating its first point. Segments of
        // another loop, such as a box that touches no other, are not visited.
        if (found < 0 || found == 0) break;
        out[points++] = {float(cx) / w, float(cy) / h};
        // A segment found by its end point is walked backwards, so the chain moves on to its
        // start.
        cx = forward ? segs[found].x1 : segs[found].x0;
        cy = forward ? segs[found].y1 : segs[found].y0;
        current = found;
    }
    return points;
}

// Cross product of the edges into and out of point i, wrapping at both ends of the array. For (0,
// 0), (10, 0), (10, 10) at the middle point it is 0 × 0 − 10 × 10 = −100, a convex corner. The
// signs hold for a clockwise outline on a y-down screen and swap for the other direction.
float KyBoxOutline::turn(const KyVector2* pts, int n, int i) {
    const KyVector2& c = pts[i];
    const KyVector2& p = pts[(i + n - 1) % n];
    const KyVector2& q = pts[(i + 1) % n];
    return (q.x - c.x) * (c.y - p.y) - (q.y - c.y) * (c.x - p.x);
}

namespace {
// Direction of the next point: 0 right, 1 left, 2 further in y, 3 otherwise.
int outlinedBoxesDirection(const KyVector2& c, const KyVector2& q) {
    // Exact comparison works for outlines from compute, as both ends of a vertical edge are the
    // same pixel column divided by the same width. Coinciding points give 3.
    if (q.x > c.x) return 0;
    if (q.x < c.x) return 1;
    return q.y > c.y ? 2 : 3;
}

// Quarter of the border texture per pass and direction: ul, vl.
constexpr float kOutlinedBoxesQuarter[2][4][2] = {
    {{0.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}},
    {{0.0f, 0.0f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}},
};

}  // namespace

int KyBoxOutline::buildBorderQuads(const KyVector2* pts, int n, float depth, const KyVector2& border, bool concave,
                                   KyDrawXyzUv* v, int capacity) {
    // Corner quads are centred on their points, so an edge quad covers only the gap between two of
    // them: from x 10 to 50 with hx = 2, the corner spans 8 to 12 and the edge 12 to 48.
    const float hx = border.x * 0.5f, hy = border.y * 0.5f;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const float t = turn(pts, n, i);
        // A straight point has a turn of 0 and is passed over in both passes.
        if (concave ? !(t > 0.0f) : !(t < 0.0f)) continue;
        if (m + 8 > capacity) break;
        const KyVector2& c = pts[i];
        const KyVector2& q = pts[(i + 1) % n];
        const int dir = outlinedBoxesDirection(c, q);
        // The chosen quarter has its side facing the next point at 0.5, so the edge quad, which
        // holds that coordinate at 0.5, carries on from the corner without a jump in the texture.
        const float ul = kOutlinedBoxesQuarter[concave ? 0 : 1][dir][0], uh = ul + 0.5f;
        const float vl = kOutlinedBoxesQuarter[concave ? 0 : 1][dir][1], vh = vl + 0.5f;
        v[m++] = {c.x - hx, c.y - hy, depth, ul, vl};
        v[m++] = {c.x - hx, c.y + hy, depth, ul, vh};
        v[m++] = {c.x + hx, c.y + hy, depth, uh, vh};
        v[m++] = {c.x + hx, c.y - hy, depth, uh, vl};
        // The vertices keep the corner quad's order in each case, low x and low y first, then high
        // y, then high x, so the winding stays the same. This is why cases 1 and 3 begin at the
        // next point.
        switch (dir) {
        case 0:
            v[m++] = {c.x + hx, c.y - hy, depth, 0.5f, vl};
            v[m++] = {c.x + hx, c.y + hy, depth, 0.5f, vh};
            v[m++] = {q.x - hx, q.y + hy, depth, 0.5f, vh};
            v[m++] = {q.x - hx, q.y - hy, depth, 0.5f, vl};
            break;
        case 1:
            v[m++] = {q.x + hx, q.y - hy, depth, 0.5f, vl};
            v[m++] = {q.x + hx, q.y + hy, depth, 0.5f, vh};
            v[m++] = {c.x - hx, c.y + hy, depth, 0.5f, vh};
            v[m++] = {c.x - hx, c.y - hy, depth, 0.5f, vl};
            break;
        case 2:
            v[m++] = {c.x - hx, c.y + hy, depth, ul, 0.5f};
            v[m++] = {q.x - hx, q.y - hy, depth, ul, 0.5f};
            v[m++] = {q.x + hx, q.y - hy, depth, uh, 0.5f};
            v[m++] = {c.x + hx, c.y + hy, depth, uh, 0.5f};
            break;
        default:
            v[m++] = {q.x - hx, q.y + hy, depth, ul, 0.5f};
            v[m++] = {c.x - hx, c.y - hy, depth, ul, 0.5f};
            v[m++] = {c.x + hx, c.y - hy, depth, uh, 0.5f};
            v[m++] = {q.x + hx, q.y + hy, depth, uh, 0.5f};
            break;
        }
    }
    return m;
}

// Moves each point by half the border in x and y; a concave point heading right at (10, 5) with a
// border of 4 × 4 goes to (8, 7). `fill` must not be the same array as `outline`, because turn
// still reads the previous point after its result is written.
void KyBoxOutline::buildFill(const KyVector2* outline, int n, const KyVector2& border, KyVector2* fill) {
    const float hx = border.x * 0.5f, hy = border.y * 0.5f;
    // Offsets towards the inside of the band by turn and next direction.
    const float inward[2][4][2] = {{{hx, hy}, {-hx, -hy}, {-hx, hy}, {hx, -hy}},
                                   {{-hx, hy}, {hx, -hy}, {-hx, -hy}, {hx, hy}}};
    for (int i = 0; i < n; ++i) {
        const float t = turn(outline, n, i);
        const int dir = outlinedBoxesDirection(outline[i], outline[(i + 1) % n]);
        // Straight points share the concave row: their offset across the edge is the same in both
        // rows, and the part along the edge only slides the point.
        const float* o = inward[t < 0.0f ? 0 : 1][dir];
        fill[i] = {outline[i].x + o[0], outline[i].y + o[1]};
    }
}
