/*
 * Checks the camera's projection, view, screen mapping, culling and graphics settings, and the
 * frustum and draw parameters taken from it. Several tests start from the camera that makeCamera
 * sets up. Two helpers work out answers by another route: projectThroughViewProjection uses the
 * combined matrix, and referenceGap compares corner sets in world space. The settings blend is
 * shared by all cameras, so the test that installs one removes it again.
 */
#include "KyCamera.h"
#include "KyExpectVecNear.h"
#include "KyFrustum.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSettings.h"
#include "KyRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Vertical field of view of 90 degrees, aspect 2, near 1 and far 101, so the depth range is 100.
// The view direction is (3, 4, 0) / 5 = (0.6, 0.8, 0), which puts the centre of the near plane at
// (1.6, 2.8, 3).
KyCamera makeCamera() {
    KyCamera cam;
    cam.setProjection(kPi / 2, 2.0f, 1.0f, 101.0f);
    cam.setViewMatrix(KyVector3(1, 2, 3), KyVector3(4, 6, 3), KyVector3(0, 0, 1));
    return cam;
}

// Screen position of p through the full view-projection (what the GPU does).
KyVector3 projectThroughViewProjection(const KyCamera& cam, const KyVector3& p) {
    KyVector4 clip = cam.getViewProjection().transform(KyVector4(p, 1.0f));
    // Clip space has y upwards and the screen has it downwards, so y is flipped. The depth is the
    // perspective one and is not linear in distance.
    return {(clip.x / clip.w + 1.0f) * 0.5f, (1.0f - clip.y / clip.w) * 0.5f, clip.z / clip.w};
}

// Separating-axis reference in world space, straight from the corner sets:
// the largest gap over all candidate axes (positive = separated).
float referenceGap(const KyFrustum& f, const KyAabb& box, const KyMatrix& m) {
    KyVector3 fc[8], bc[8];
    f.computeCorners(fc);
    for (int i = 0; i < 8; ++i) bc[i] = m.transformPoint(box.getCorner(i));
    KyVector4 planes[6];
    f.computePlanes(planes);
    // Only distinct edge directions are needed: two across the near rectangle and the four side
    // edges, each from near corner i to far corner i + 4.
    KyVector3 frustumEdges[6] = {f.right, f.up};
    for (int i = 0; i < 4; ++i) frustumEdges[2 + i] = fc[i + 4] - fc[i];
    // Six plane normals, three box axes and 6 x 3 = 18 edge cross products.
    KyVector3 axes[6 + 3 + 18];
    int count = 0;
    for (const KyVector4& p : planes) axes[count++] = p.xyz();
    // The rows double as the box's face normals, which holds only while they are perpendicular to
    // each other, so m may rotate and scale but not shear.
    for (int i = 0; i < 3; ++i) axes[count++] = m.getRow(i);
    for (const KyVector3& e : frustumEdges)
        for (int i = 0; i < 3; ++i) axes[count++] = cross(e, m.getRow(i));
    float best = -1e30f;
    for (int a = 0; a < count; ++a) {
        float len = axes[a].length();
        // Parallel edges have a cross product of almost zero length, which gives no usable
        // direction to divide by.
        if (len < 1e-4f) continue;
        KyVector3 axis = axes[a] / len;
        float fMin = 1e30f, fMax = -1e30f, bMin = 1e30f, bMax = -1e30f;
        for (int i = 0; i < 8; ++i) {
            fMin = std::min(fMin, dot(axis, fc[i]));
            fMax = std::max(fMax, dot(axis, fc[i]));
            bMin = std::min(bMin, dot(axis, bc[i]));
            bMax = std::max(bMax, dot(axis, bc[i]));
        }
        // Both differences are negative while the intervals overlap. With the frustum on 0..2 and
        // the box on 3..4 they are 1 and -4, a gap of 1. One separating axis is enough, so the
        // largest gap decides.
        best = std::max(best, std::max(bMin - fMax, fMin - bMax));
    }
    return best;
}
}  // namespace

TEST(KyCamera, ConstructedState) {
    KyCamera cam;
    EXPECT_EQ(cam.getCameraTransform(), KyMatrix({1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}));
    // The view matrix starts as the identity even though the frustum already looks along +y with z
    // up.
    EXPECT_EQ(cam.getView(), KyMatrix::kIdentity);
    EXPECT_EQ(cam.getAspect(), 1.0f);
    EXPECT_EQ(cam.getNear(), 1.0f);
    EXPECT_EQ(cam.getFar(), 2.0f);
    EXPECT_EQ(cam.getTileColumns(), 1.0f);
    EXPECT_EQ(cam.getTileRows(), 1.0f);
    const KyFrustum& f = cam.getFrustum();
    EXPECT_EQ(f.direction, KyVector3(0, 1, 0));
    EXPECT_EQ(f.up, KyVector3(0, 0, 1));
    EXPECT_EQ(f.ratio, 2.0f);
    EXPECT_EQ(f.negTwoUpBoundFar, -4.0f);
    EXPECT_EQ(cam.getGfxSettings().cameraFarPlane, 500.0f);
}

TEST(KyCamera, ProjectionValues) {
    KyCamera cam;
    cam.setProjection(kPi / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(cam.getTanHalfFovV(), 1.0f, 1e-6f);
    EXPECT_NEAR(cam.getTanHalfFovH(), 2.0f, 2e-6f);
    EXPECT_NEAR(cam.getFovH(), 2.0f * std::atan(2.0f), 1e-6f);
    // -far / (far - near) = -101 / 100. The next entry is -near * far / (far - near), the same
    // number because near is 1.
    EXPECT_FLOAT_EQ(cam.getProjection().m[2][2], -1.01f);
    EXPECT_FLOAT_EQ(cam.getProjection().m[3][2], -1.01f);
    EXPECT_EQ(cam.getProjection().m[2][3], -1.0f);
    KyMatrix product = cam.getProjection() * cam.getInverseProjection();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);

    // The angle is now the horizontal one, so the vertical tangent is the horizontal divided by
    // the aspect: 1 / 2.
    cam.setProjectionHorizontal(kPi / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(cam.getTanHalfFovH(), 1.0f, 1e-6f);
    EXPECT_NEAR(cam.getTanHalfFovV(), 0.5f, 1e-6f);
    EXPECT_NEAR(cam.getFovV(), 2.0f * std::atan(0.5f), 1e-6f);
}

TEST(KyCamera, WorldToScreenConventions) {
    KyCamera cam = makeCamera();  // eye (1,2,3) looking along (3,4,0), distance 5
    KyVector3 s = cam.worldToScreen(KyVector3(4, 6, 3));
    EXPECT_NEAR(s.x, 0.5f, 1e-6f);
    EXPECT_NEAR(s.y, 0.5f, 1e-6f);
    // This depth is linear between the planes: (5 - 1) / (101 - 1) = 0.04. The projection matrix
    // gives 0.808 for the same point, so the comparison with it below leaves z out.
    EXPECT_NEAR(s.z, 4.0f / 100.0f, 1e-6f);
    KyVector3 right = cross(KyVector3(3, 4, 0), KyVector3(0, 0, 1)).normalized();
    EXPECT_LT(cam.worldToScreen(KyVector3(4, 6, 4)).y, 0.5f);  // above: y grows downwards
    EXPECT_GT(cam.worldToScreen(KyVector3(4, 6, 3) + right).x, 0.5f);
    // Agrees with the view-projection matrix.
    KyVector3 p(5, 9, 1);
    KyVector3 a = cam.worldToScreen(p), b = projectThroughViewProjection(cam, p);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(KyCamera, ScreenWorldRoundTrip) {
    KyCamera cam = makeCamera();
    const KyVector3 cases[] = {{0.5f, 0.5f, 0.0f}, {0.1f, 0.9f, 0.3f}, {0.99f, 0.01f, 1.0f}, {0.3f, 0.6f, 0.05f}};
    for (const KyVector3& c : cases) expectVecNear(cam.worldToScreen(cam.screenToWorld(c.x, c.y, c.z)), c, 2e-5f);
    // Depth 0 lies on the near plane along the view axis.
    expectVecNear(cam.screenToWorld(0.5f, 0.5f, 0.0f), KyVector3(1.6f, 2.8f, 3.0f), 1e-5f);
}

TEST(KyCamera, DegenerateViewLooksAlongY) {
    struct Case {
        KyVector3 eye, target, up;
    };
    // In each case the cross product of forward and up is zero, so no right axis can be derived.
    // The camera falls back to unrotated axes but keeps the eye and the target it was given.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {0, 0, 1}},  // target = eye
        {{1, 2, 3}, {1, 2, 9}, {0, 0, 1}},  // forward parallel to up
        {{1, 2, 3}, {4, 2, 3}, {0, 0, 0}},  // no up
    };
    for (const Case& c : cases) {
        KyCamera cam;
        cam.setProjection(1.0f, 1.0f, 1.0f, 10.0f);
        cam.setViewMatrix(c.eye, c.target, c.up);
        EXPECT_EQ(cam.getCameraTransform(), KyMatrix({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, KyVector4(c.eye, 1)));
        EXPECT_EQ(cam.getFrustum().direction, KyVector3(0, 1, 0));
        EXPECT_EQ(cam.getEye(), c.eye);
        EXPECT_EQ(cam.getTarget(), c.target);
    }
}

TEST(KyCamera, SphereVisibility) {
    KyCamera cam;
    cam.setProjection(kPi / 2, 1.0f, 1.0f, 101.0f);
    cam.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 10, 0), KyVector3(0, 0, 1));
    struct Case {
        KyVector3 c;
        float r;
        bool visible;
    };
    // Touching a plane counts as visible: a radius of 0.5 at y = 0.5 just reaches the near plane
    // at 1. The side planes lie at 10 from the axis at y = 10, so the spheres 30 away are well
    // outside.
    const Case cases[] = {
        {{0, 0.5f, 0}, 0.5f, true},    // touches the near plane from outside
        {{0, 0.5f, 0}, 0.49f, false},
        {{0, 50, 0}, 1.0f, true},
        {{0, -5, 0}, 1.0f, false},     // behind
        {{0, 102, 0}, 1.0f, true},     // touches the far plane
        {{0, 102.5f, 0}, 1.0f, false},
        {{30, 10, 0}, 1.0f, false},    // off to the right
        {{-30, 10, 0}, 1.0f, false},
        {{0, 10, 30}, 1.0f, false},    // above
        {{0, 10, -30}, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cam.isSphereVisible(c.c, c.r), c.visible) << c.c.x << " " << c.c.y << " " << c.c.z;

    KyAabb box(KyVector3(-1, 20, -1), KyVector3(1, 22, 1));
    EXPECT_TRUE(cam.isAabbVisible(box));
    KyMatrix behind;
    // Moves the box from y 20..22 to -20..-18, behind the eye.
    behind.setTranslation(KyVector3(0, -40, 0));
    EXPECT_FALSE(cam.isAabbVisible(box, behind));
    EXPECT_TRUE(cam.isAabbVisible(box, KyMatrix::kIdentity));
}

TEST(KyFrustum, PlanesAndCorners) {
    KyCamera cam = makeCamera();
    const KyFrustum& f = cam.getFrustum();
    KyVector3 corners[8];
    f.computeCorners(corners);
    const KyVector4* planes = cam.getPlanes();
    // Near corners on the near plane, far corners on the far plane, and every
    // corner on two side planes and inside the rest.
    for (int i = 0; i < 8; ++i) {
        for (int p = 0; p < 6; ++p) {
            // Plane normals point inwards, so a point inside has no negative distance beyond
            // rounding.
            float s = dot(planes[p].xyz(), corners[i]) + planes[p].w;
            EXPECT_GE(s, -1e-3f) << "corner " << i << " plane " << p;
        }
        float onNear = dot(planes[KyFrustum::kNear].xyz(), corners[i]) + planes[KyFrustum::kNear].w;
        float onFar = dot(planes[KyFrustum::kFar].xyz(), corners[i]) + planes[KyFrustum::kFar].w;
        // Corners 0 to 3 are the near ones and 4 to 7 the far ones.
        EXPECT_NEAR(i < 4 ? onNear : onFar, 0.0f, 1e-3f);
    }
    // Corner 2 is (+right, +up): on the right and top planes.
    EXPECT_NEAR(dot(planes[KyFrustum::kRight].xyz(), corners[2]) + planes[KyFrustum::kRight].w, 0.0f, 1e-4f);
    EXPECT_NEAR(dot(planes[KyFrustum::kTop].xyz(), corners[2]) + planes[KyFrustum::kTop].w, 0.0f, 1e-4f);
    // Corner 6 is the far counterpart of corner 2, so it maps to the top right of the screen at
    // full depth.
    expectVecNear(cam.worldToScreen(corners[6]), KyVector3(1, 0, 1), 1e-4f);
}

TEST(KyFrustum, OrientedBoxTestMatchesReference) {
    KyCamera cam;
    cam.setProjection(1.0f, 1.5f, 0.5f, 40.0f);
    cam.setViewMatrix(KyVector3(1, 2, 3), KyVector3(10, 20, 5), KyVector3(0, 0, 1));
    const KyFrustum& f = cam.getFrustum();
    KyRand rand(77);
    int compared = 0, visible = 0, sphereOnly = 0;
    for (int i = 0; i < 4000; ++i) {
        KyVector3 h(rand.range(0.1f, 4.0f), rand.range(0.1f, 4.0f), rand.range(0.1f, 4.0f));
        KyAabb box(-h, h);
        KyMatrix m;
        m.setEulerAngles(KyVector3(rand.range(-3.f, 3.f), rand.range(-1.5f, 1.5f), rand.range(-3.f, 3.f)));
        // Scaling the rows after the rotation keeps them perpendicular, as referenceGap requires.
        for (int r = 0; r < 3; ++r) m.setRow(r, m.getRow(r) * rand.range(0.5f, 2.0f), 0.0f);
        m.setTranslation(KyVector3(rand.range(-30.f, 50.f), rand.range(-30.f, 60.f), rand.range(-30.f, 30.f)));
        float gap = referenceGap(f, box, m);
        // Rounding could decide an almost touching box either way, so it is not compared.
        if (std::fabs(gap) < 1e-3f) continue;
        ++compared;
        bool expected = gap < 0.0f;
        visible += expected;
        ASSERT_EQ(f.isBoxVisible(box, m), expected) << "box " << i << " gap " << gap;
        sphereOnly += !expected && cam.isAabbVisible(box, m);
    }
    // These minimums keep the test from passing without meaning, for instance if nearly all boxes
    // were skipped or fell outside.
    EXPECT_GT(compared, 3500);
    EXPECT_GT(visible, 200);
    EXPECT_GT(sphereOnly, 0);  // the exact test culls what the sphere test keeps
}

TEST(KyCamera, TileNarrowsDrawingButNotCulling) {
    KyCamera full = makeCamera();
    KyCamera tile = full;
    tile.setProjectionTile(0, 0, 2, 2);
    EXPECT_EQ(tile.getTileColumns(), 2.0f);
    EXPECT_EQ(tile.getTileRows(), 2.0f);
    // The planes stay those of the whole view, so every tile culls alike.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(tile.getPlanes()[p], full.getPlanes()[p]);

    struct Case {
        float fx, fy, tx, ty;  // full-view screen -> tile screen
    };
    // Tile (0, 0) of 2 x 2 is the top-left quarter, so coordinates double: (0.1, 0.4) becomes
    // (0.2, 0.8).
    const Case cases[] = {{0.25f, 0.25f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 1.0f},
                          {0.1f, 0.4f, 0.2f, 0.8f}};
    for (const Case& c : cases) {
        KyVector3 world = full.screenToWorld(c.fx, c.fy, 0.3f);
        KyVector3 s = projectThroughViewProjection(tile, world);
        EXPECT_NEAR(s.x, c.tx, 1e-4f);
        EXPECT_NEAR(s.y, c.ty, 1e-4f);
    }
    KyCamera other = full;
    other.setProjectionTile(1, 1, 2, 2);  // bottom-right quarter
    KyVector3 s = projectThroughViewProjection(other, full.screenToWorld(0.75f, 0.75f, 0.5f));
    // For the second column and row, 0.75 * 2 - 1 = 0.5.
    EXPECT_NEAR(s.x, 0.5f, 1e-4f);
    EXPECT_NEAR(s.y, 0.5f, 1e-4f);

    // Setting a projection drops the tile and returns to the full view.
    tile.setProjection(kPi / 2, 2.0f, 1.0f, 101.0f);
    EXPECT_EQ(tile.getTileColumns(), 1.0f);
    EXPECT_EQ(tile.getTileRows(), 1.0f);
    EXPECT_EQ(tile.getProjection(), full.getProjection());
}

TEST(KyCamera, FrustumSliceSphereEnclosesSlice) {
    KyCamera cam = makeCamera();
    // Start and end are fractions of the depth range. The last slice has no thickness, and the
    // sphere must still hold its rectangle.
    const float slices[][2] = {{0.0f, 1.0f}, {0.0f, 0.05f}, {0.2f, 0.5f}, {0.9f, 1.0f}, {0.4f, 0.4f}};
    for (const auto& sl : slices) {
        SCOPED_TRACE(testing::Message() << sl[0] << ".." << sl[1]);
        KyVector3 c;
        float r = cam.getFrustumSliceSphere(sl[0], sl[1], c);
        // An infinite radius would pass the distance checks below.
        ASSERT_TRUE(std::isfinite(r));
        // A slice is convex, so a sphere that holds its eight corners holds all of it.
        for (float depth : {sl[0], sl[1]})
            for (float x : {0.0f, 1.0f})
                for (float y : {0.0f, 1.0f})
                    EXPECT_LE(distance(c, cam.screenToWorld(x, y, depth)), r * (1 + 1e-5f) + 1e-4f);
    }
    KyVector3 c;
    float r = cam.getFrustumSliceSphere(0.0f, 1.0f, c);
    KyVector3 corners[8];
    cam.getFrustum().computeCorners(corners);
    for (const KyVector3& p : corners) EXPECT_LE(distance(c, p), r * (1 + 1e-5f));
}

TEST(KyCamera, GfxSettingsDefaultsAndBlend) {
    KyGfxSettings d;
    EXPECT_EQ(d.cameraFarPlane, 500.0f);
    EXPECT_EQ(d.clearColor, KyColor(0, 0, 0, 255));
    EXPECT_EQ(d.waterAmbientColor, KyColor(45, 60, 66, 192));
    EXPECT_EQ(d.hbaoAmbientFactor, 0.55f);
    // Fixes the memory layout in four-byte units, so adding or moving a field ahead of these two
    // fails here.
    EXPECT_EQ(offsetof(KyGfxSettings, hbaoAmbientFactor), 29u * 4);
    EXPECT_EQ(offsetof(KyGfxSettings, waterDepthFoamValue), 20u * 4);

    KyCamera cam;
    // Without a blend, the update overwrites this 3 with the default.
    cam.getGfxSettings().fogStart = 3.0f;
    cam.updateGfxSettings();
    EXPECT_EQ(cam.getGfxSettings().fogStart, d.fogStart);
    KyCamera::setGfxSettingsBlend([](const KyCamera& c, KyGfxSettings& out) { out.fogEnd = c.getFar(); });
    cam.updateGfxSettings();
    // Must be cleared, or cameras in later tests would run this blend too.
    KyCamera::setGfxSettingsBlend(nullptr);
    // A newly constructed camera has its far plane at 2, which the blend copied.
    EXPECT_EQ(cam.getGfxSettings().fogEnd, 2.0f);
}

TEST(KyGfxDrawParams, BuiltFromCameraAndCulls) {
    KyCamera cam;
    cam.setProjection(kPi / 2, 1.0f, 1.0f, 101.0f);
    cam.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 10, 0), KyVector3(0, 0, 1));
    // The parameters keep the camera's address, so the camera has to outlive them.
    KyGfxDrawParams params(cam);
    EXPECT_EQ(params.eye, cam.getEye());
    EXPECT_EQ(params.camera, &cam);
    EXPECT_EQ(params.sizeCullFactor, 0.0f);
    EXPECT_FALSE(params.flag);
    EXPECT_EQ(params.clipPlane, KyVector4(0, 0, 0, 0));
    EXPECT_EQ(params.first, 0);
    EXPECT_EQ(params.second, -1);

    KyAabb box(KyVector3(-1, -1, -1), KyVector3(1, 1, 1));
    KyMatrix ahead, behind, far;
    ahead.setTranslation(KyVector3(0, 20, 0));
    behind.setTranslation(KyVector3(0, -20, 0));
    // Still inside the far plane at 101, so only the size cull can reject this box.
    far.setTranslation(KyVector3(0, 90, 0));
    EXPECT_TRUE(KyGfxDrawParams::isVisible(params, box, ahead, 1.0f));
    EXPECT_FALSE(KyGfxDrawParams::isVisible(params, box, behind, 1.0f));

    // Size cull: r^2/d^2 against (minSize * factor)^2; r = sqrt(3).
    params.sizeCullFactor = 0.05f;
    EXPECT_TRUE(KyGfxDrawParams::isVisible(params, box, ahead, 1.0f));   // 3/400 >= 0.0025
    EXPECT_FALSE(KyGfxDrawParams::isVisible(params, box, far, 1.0f));    // 3/8100 < 0.0025
    // Switches the size cull off, leaving the clip plane as the only new reason to reject.
    params.sizeCullFactor = 0.0f;

    // Clip plane keeping y < 10.
    params.clipPlane = KyVector4(0, -1, 0, 10);
    // The centre at y = 20 gives -20 + 10 = -10, further out than the box's radius of about 1.73.
    EXPECT_FALSE(KyGfxDrawParams::isVisible(params, box, ahead, 1.0f));
    KyMatrix near;
    // At y = 5 the box is on the kept side and still beyond the near plane at 1.
    near.setTranslation(KyVector3(0, 5, 0));
    EXPECT_TRUE(KyGfxDrawParams::isVisible(params, box, near, 1.0f));
}
