// The shadow renderer's geometry without a device: the light view, the
// snapped crop and the caster volume of a frustum.
#include "KyShadowRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KyShadowRendererLightView, DepthGrowsAlongTheLightAndAxesStayDefined) {
    // Straight down and straight along y are included because a helper axis parallel to the light
    // gives a zero cross product, and normalizing that yields NaN.
    const struct {
        KyVector3 direction;
    } cases[] = {{{0, 0, -1}}, {{0.1f, 0, -1}}, {{1, 0, -0.2f}}, {{0, 1, 0}}};
    const KyVector3 position(10, 20, 300);
    for (const auto& c : cases) {
        const KyMatrix v = KyShadowRenderer::lightViewMatrix(position, c.direction);
        // Not all the directions have unit length, so the step of 50 along the light needs the
        // normalized one.
        const KyVector3 l = c.direction.normalized();
        const KyVector3 origin = v.transformPoint(position);
        EXPECT_NEAR(origin.x, 0.0f, 1e-3f);
        EXPECT_NEAR(origin.z, 0.0f, 1e-3f);
        const KyVector3 down = v.transformPoint(position + l * 50.0f);
        EXPECT_NEAR(down.z, 50.0f, 1e-2f) << "z along L from the light position";
        EXPECT_NEAR(down.x, 0.0f, 1e-2f);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(v.m[r][k]));
    }
}

TEST(KyShadowRendererCrop, OffsetsMoveInWholeTexelsAndScalesInThirtySecondSteps) {
    const int size = 1024;
    const KyMatrix a = KyShadowRenderer::cropMatrix(KyVector3(-10, -10, 0), KyVector3(10, 10, 40), size);
    // Box width 20 m: scale 64 / ceil(640) = 0.1 on x and y, 64 / ceil(2560) on z.
    EXPECT_FLOAT_EQ(a.m[0][0], 0.1f);
    // The depth of 40 gives 40 * 64 = 2560 and a scale of 1/40, so z spans one unit where x and y
    // span two.
    EXPECT_FLOAT_EQ(a.m[2][2], 64.0f / 2560.0f);
    // Moving the box by less than a texel gives an offset on the texel grid.
    const float texel = 2.0f / float(size);
    for (float shift : {0.001f, 0.013f, 0.5f, 3.3f}) {
        const KyMatrix b = KyShadowRenderer::cropMatrix(KyVector3(-10 + shift, -10, 0), KyVector3(10 + shift, 10, 40), size);
        // Row 3 holds the translation. Clip space is 2 wide, so one of 1024 texels is 2 / 1024,
        // and the quotient must come out whole.
        const float steps = b.m[3][0] / texel;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << shift;
        EXPECT_FLOAT_EQ(b.m[0][0], a.m[0][0]) << "same width, same scale";
    }
    // A box 1/64 m wider keeps its scale until the width crosses the next 1/32 m.
    const KyMatrix wider = KyShadowRenderer::cropMatrix(KyVector3(-10, -10, 0), KyVector3(10.02f, 10, 40), size);
    // The width of 20.02 times 32 is 640.64, which rounds up to 641.
    EXPECT_FLOAT_EQ(wider.m[0][0], 64.0f / 641.0f);
}

TEST(KyShadowRendererCasters, ExtrusionKeepsThePointsThatShadowTheFrustum) {
    KyFrustum frustum;
    // The view starts at height 10 and looks level along y, with the light 500 up and shining
    // straight down, so casters can only matter above it.
    frustum.origin = KyVector3(0, 0, 10);
    frustum.direction = KyVector3(0, 1, 0);
    frustum.up = KyVector3(0, 0, 1);
    frustum.right = KyVector3(1, 0, 0);
    frustum.nearDistance = 1.0f;
    frustum.farDistance = 50.0f;
    frustum.upBound = 0.5f;
    frustum.rightBound = 0.8f;
    frustum.update();
    KyShadowRenderer::PlaneSet set;
    const KyVector3 light(0, 0, 500), down(0, 0, -1);
    KyShadowRenderer::extrudeFrustum(frustum, light, down, set);
    // An empty set would make the check below accept every point, so the count is tested first.
    ASSERT_GE(set.count, 5);
    ASSERT_LE(set.count, KyShadowRenderer::kMaxCasterPlanes);
    // The planes face inward: a point is inside when its signed distance to each is not negative,
    // give or take a small tolerance for points on a plane.
    auto inside = [&](const KyVector3& p) {
        for (int i = 0; i < set.count; ++i) {
            const KyVector4& q = set.planes[i];
            if (q.x * p.x + q.y * p.y + q.z * p.z + q.w < -1e-3f) return false;
        }
        return true;
    };
    EXPECT_TRUE(inside(KyVector3(0, 20, 10))) << "inside the frustum";
    EXPECT_TRUE(inside(KyVector3(0, 20, 100))) << "above the frustum, casting into it";
    EXPECT_FALSE(inside(KyVector3(0, 20, -20))) << "below it: its shadow falls away from the view";
    EXPECT_FALSE(inside(KyVector3(40, 20, 100))) << "beside the volume";
    // Straight above the view like the accepted point at 100, but beyond the light at 500, so the
    // volume must also be closed at the light.
    EXPECT_FALSE(inside(KyVector3(0, 20, 600))) << "behind the light";
}

}  // namespace
