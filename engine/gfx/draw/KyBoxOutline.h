#pragma once
// The outline of a union of screen rectangles, computed in whole pixels for
// the outlined-box drawing: rectangle edges, merged along shared lines,
// clipped by every rectangle's open interior and chained into one loop. Fixed
// buffers, no allocation; main thread at queue time.
#include "KyDrawGeometry.h"
#include "KyRect.h"
#include "KyVector2.h"

#include <cstdint>

class KyBoxOutline {
public:
    static constexpr int kMaxRects = 32;
    static constexpr int kMaxSegments = 128;
    static constexpr int kMaxPoints = 128;

    struct Segment {
        int32_t x0, y0, x1, y1;
        int32_t code;  // 1 top (+x), 3 right (+y), 0 bottom (−x), 2 left (−y)
    };

    // Writes the outline (normalised coordinates, clockwise on a y-down
    // screen) and returns its point count. Rectangles past kMaxRects are
    // ignored; segments past kMaxSegments are dropped and the chain stops at
    // kMaxPoints, so no buffer is ever overrun.
    static int compute(const KyRect* rects, int count, const KyVector2& pixelSize, KyVector2 out[kMaxPoints]);

    // The turn at point i of a closed outline: > 0 concave, < 0 convex, 0 straight.
    static float turn(const KyVector2* points, int n, int i);

    // The border quads of one pass (concave corners, or convex ones) of a
    // closed outline: a corner quad and the edge quad towards the next point
    // for each corner of that kind, textured from the border texture's
    // quarters. Returns the vertex count; stops before a corner whose eight
    // vertices would not fit `capacity`.
    static int buildBorderQuads(const KyVector2* points, int n, float depth, const KyVector2& border, bool concave,
                                KyDrawXyzUv* vertices, int capacity);
    // The fill polygon: each outline point moved to the middle of the border
    // band on its inner side. `fill` holds n points.
    static void buildFill(const KyVector2* outline, int n, const KyVector2& border, KyVector2* fill);

    static int32_t snap(float v) { return v > 0.0f ? int32_t(v + 0.5f) : int32_t(v - 0.5f); }
};
