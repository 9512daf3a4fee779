#pragma once
// A set of up to 12 culling planes (nx, ny, nz, d) with inward normals: a
// point p is on the inner side when n.p + d >= 0. Used by the shadow-pass
// culling and by objects that test their bounding sphere against a view.
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

struct KyFrustumPlanes {
    static constexpr int kMaxPlanes = 12;

    KyVector4 planes[kMaxPlanes];
    int32_t count = 0;

    // True when the sphere lies inside or across every plane below the count
    // (clamped to 0..12): no n.c + d + r has its sign bit set, so -0.0 counts
    // as outside. A count of 0 is true.
    bool testSphere(const KyVector3& centre, float radius) const;
};
