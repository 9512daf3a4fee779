#include "KyFrustumPlanes.h"

#include <gtest/gtest.h>

TEST(KyFrustumPlanes, SphereAgainstPlanes) {
    KyFrustumPlanes none;
    EXPECT_TRUE(none.testSphere(KyVector3(1e9f, -1e9f, 0), 0.0f)) << "no planes: always inside";

    KyFrustumPlanes half;  // x >= 0
    half.planes[0] = KyVector4(1, 0, 0, 0);
    half.count = 1;
    const struct {
        KyVector3 centre;
        float radius;
        bool inside;
    } cases[] = {
        {{5, 0, 0}, 1.0f, true},    // inside
        {{-0.5f, 0, 0}, 1.0f, true},  // across
        {{-1, 0, 0}, 1.0f, true},   // touching: +0.0
        {{-3, 0, 0}, 1.0f, false},  // outside
    };
    for (const auto& c : cases) EXPECT_EQ(half.testSphere(c.centre, c.radius), c.inside) << c.centre.x;

    // Every term -0.0 sums to -0.0, which counts as outside; +0.0 does not.
    KyFrustumPlanes zero;
    zero.planes[0] = KyVector4(-1, -1, -1, -0.0f);
    zero.count = 1;
    EXPECT_FALSE(zero.testSphere(KyVector3(0, 0, 0), -0.0f));
    EXPECT_TRUE(zero.testSphere(KyVector3(0, 0, 0), 0.0f));

    // Only planes below the count take part; a count past 12 reads 12.
    KyFrustumPlanes many;
    for (KyVector4& p : many.planes) p = KyVector4(0, 0, 1, 0);
    many.planes[3] = KyVector4(0, 0, -1, 0);  // z <= 0
    many.count = 3;
    EXPECT_TRUE(many.testSphere(KyVector3(0, 0, 5), 1.0f));
    many.count = 4;
    EXPECT_FALSE(many.testSphere(KyVector3(0, 0, 5), 1.0f));
    many.count = 40;
    EXPECT_FALSE(many.testSphere(KyVector3(0, 0, 5), 1.0f));
}
