#pragma once
// Component-wise closeness of two vectors for tests: each of x, y and z
// within `tolerance` (a NaN component always fails).
#include "KyVector3.h"

#include <gtest/gtest.h>

inline void expectVecNear(const KyVector3& a, const KyVector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
