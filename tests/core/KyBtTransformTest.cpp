/*
 * Checks on three points that a btTransform converted from an engine matrix moves them as the
 * matrix does; built only where Bullet's header is found.
 */
#if __has_include(<bullet/LinearMath/btTransform.h>)
#include "KyBtTransform.h"
#include "KyMathUtil.h"

#include <gtest/gtest.h>

TEST(KyBtTransform, MapsPointsLikeTheEngineMatrix) {
    KyMatrix m;
    m.setEulerAngles(KyVector3(0.3f, -0.6f, 1.2f));
    m.setTranslation(KyVector3(4, -5, 6));
    btTransform t = toBtTransform(m);
    const KyVector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const KyVector3& p : points) {
        KyVector3 expected = m.transformPoint(p);
        btVector3 got = t * btVector3(p.x, p.y, p.z);
        EXPECT_NEAR(got.x(), expected.x, 1e-5f);
        EXPECT_NEAR(got.y(), expected.y, 1e-5f);
        EXPECT_NEAR(got.z(), expected.z, 1e-5f);
    }
    // The comparisons above leave out w, which must be exactly 1.
    EXPECT_EQ(t.getOrigin().w(), 1.0f);
}
#endif
