#pragma once
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cfloat>
#include <cstdint>

// Axis-aligned box. The default box is empty (min = +FLT_MAX, max = -FLT_MAX)
// so that the first point or box added sets both corners.
//
// Corner i takes max.x when bit 0 of i is set, max.y for bit 1 and max.z for
// bit 2 (corner 0 = min, corner 7 = max); every table below uses this order.
struct KyAabb {
    KyVector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
    KyVector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    static constexpr int kCornerCount = 8;
    static constexpr int kEdgeIndexCount = 24;      // 12 edges
    static constexpr int kFaceVertexCount = 24;     // 4 per face
    static constexpr int kFaceVertexFloats = 6;     // position, normal
    static constexpr int kTriangleIndexCount = 36;  // 2 per face, CCW from outside

    constexpr KyAabb() = default;
    constexpr KyAabb(const KyVector3& mn, const KyVector3& mx) : min(mn), max(mx) {}
    // The axis-aligned box enclosing `box` under `transform`.
    KyAabb(const KyAabb& box, const KyMatrix& transform);

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const KyVector3& p) {
        min = minComponents(min, p);
        max = maxComponents(max, p);
    }
    void add(const KyAabb& b) {
        min = minComponents(min, b.min);
        max = maxComponents(max, b.max);
    }
    KyVector3 getCenter() const { return (min + max) * 0.5f; }
    KyVector3 getHalfExtents() const { return (max - min) * 0.5f; }
    KyVector3 getCorner(int i) const {
        return {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    }

    // 8 corners, 3 floats each (96 bytes).
    void getCorners(float out[kCornerCount * 3]) const;
    // 24 vertices of 6 floats (position, normal), faces -X, +X, -Y, +Y, -Z, +Z.
    void getFaceVertices(float out[kFaceVertexCount * kFaceVertexFloats]) const;
    static const uint16_t* getEdgeIndices();
    static const uint16_t* getTriangleIndices();

    // Min and max transformed as points; centre their midpoint, radius half
    // their distance (returned and written). Cheap and loose, for culling.
    float getBoundingSphere(const KyMatrix& transform, KyVector3& centre) const;
    // True when the bounding sphere's radius exceeds the distance from its
    // centre to the segment a-b.
    bool segmentHitsBoundingSphere(const KyMatrix& transform, const KyVector3& a, const KyVector3& b) const;
};
