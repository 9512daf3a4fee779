/*
 * Rejects a sphere at the first plane that leaves it outside; clamping the count keeps the loop
 * inside the array.
 */
#include "KyFrustumPlanes.h"

#include <algorithm>
#include <cmath>

bool KyFrustumPlanes::testSphere(const KyVector3& centre, float radius) const {
    const int n = std::clamp(count, int32_t(0), int32_t(kMaxPlanes));
    for (int i = 0; i < n; ++i) {
        const KyVector4& p = planes[i];
        if (std::signbit(p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w + radius)) return false;
    }
    return true;
}
