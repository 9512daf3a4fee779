#pragma once
// A view pyramid cut by near and far planes: apex O, unit forward D, up U and
// right R, the near and far distances, and the half height and half width at
// the near distance. Used by cameras for culling and by the shadow and water
// renderers on its own. Planes are (nx, ny, nz, d) with inward normals: p is
// inside when n.p + d >= 0.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

struct KyFrustum {
    enum Plane { kNear, kFar, kLeft, kRight, kTop, kBottom, kPlaneCount };

    KyVector3 origin{0, 0, 0};
    KyVector3 direction{0, 1, 0};
    KyVector3 up{0, 0, 1};
    KyVector3 right{1, 0, 0};
    float nearDistance = 1.0f;
    float farDistance = 2.0f;
    float upBound = 1.0f;     // half height at the near distance
    float rightBound = 1.0f;  // half width at the near distance
    // Derived by update().
    float ratio = 2.0f;             // far / near
    float negTwoUpBoundFar = -4.0f;     // -2 * upBound * far
    float negTwoRightBoundFar = -4.0f;  // -2 * rightBound * far

    // Recomputes the derived fields.
    void update();
    // Near, far, left, right, top, bottom.
    void computePlanes(KyVector4 planes[kPlaneCount]) const;
    // The four near corners, then the four far corners, each face ordered
    // (-R,-U), (+R,-U), (+R,+U), (-R,+U).
    void computeCorners(KyVector3 corners[8]) const;
    // Exact separating-axis test of an oriented box (box under transform).
    bool isBoxVisible(const KyAabb& box, const KyMatrix& transform) const;
};
