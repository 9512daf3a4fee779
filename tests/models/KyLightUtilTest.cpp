// Static lighting: the info's sphere, which lights and occluders a walk
// gathers, the light and shadow evaluation of both forms, and the occluder
// ray test over real baked scenes.
#include "Ky3dDrawStaticModelComponent.h"
#include "KyExpectVecNear.h"
#include "KyGfxStaticScene.h"
#include "KyLitSceneFixture.h"
#include "KyLightUtil.h"

#include <cmath>
#include <thread>

namespace {
using Info = KyLightUtil::KyLightInfo;

KyDynamicLightRecord lightRecord(const KyVector3& position, const KyVector3& direction, float falloffMin,
                                 float falloffMax, float coneAngle = 3.1415927f) {
    KyDynamicLight light;
    light.position = position;
    light.direction = direction;
    light.falloffRangeMin = falloffMin;
    light.falloffRangeMax = falloffMax;
    light.coneAngle = coneAngle;
    light.update();
    return light.getRecord();
}

KyMatrix translation(const KyVector3& t) {
    KyMatrix m;
    m.setTranslation(t);
    return m;
}

class KyLightUtilTest : public KyLitSceneFixture {
protected:
    const KyGfxScene* sceneOf(KyEntity* level, const char* name) {
        KyEntity* e = child(level, name);
        EXPECT_NE(e, nullptr) << name;
        return e ? e->getComponent<Ky3dDrawStaticModelComponent>()->getInstance().slots[0].scene : nullptr;
    }
};
}  // namespace

TEST(KyLightUtil, InfoIsTheBoxsBoundingSphereUnderTheMatrix) {
    const Info point(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), translation(KyVector3(5, 6, 7)));
    expectVecNear(point.centre, KyVector3(5, 6, 7), 0.0f);
    EXPECT_EQ(point.radius, 0.0f) << "a zero box is a point at the translation";
    KyMatrix scaled = translation(KyVector3(1, 0, 0));
    scaled[0][0] = 2.0f;
    const Info box(KyAabb(KyVector3(-1, -2, -2), KyVector3(1, 2, 2)), scaled);
    expectVecNear(box.centre, KyVector3(1, 0, 0), 1e-6f);
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(48.0f) * 0.5f);
    EXPECT_TRUE(box.lights.empty() && box.occluders.empty());
    EXPECT_EQ(box.directionalColor.toWord(), KyColor(0, 0, 0, 255).toWord());
}

TEST(KyLightUtil, DistanceFadeConeAndTheLightsOwnPosition) {
    Info info(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), KyMatrix());
    // Equal falloff distances: full light up to 10, none from there on.
    info.lights.push_back(lightRecord(KyVector3(0, 0, 0), KyVector3(1, 0, 0), 10.0f, 10.0f));
    info.lights.back().diffuseColor = KyVector4(0.25f, 0.5f, 2.0f, 1.0f);
    const struct {
        KyVector3 point;
        float red;
    } steps[] = {{{9.99f, 0, 0}, 0.25f}, {{10.01f, 0, 0}, 0.0f}, {{0, 0, 0}, 0.25f}};
    for (const auto& s : steps) {
        const KyVector4 v = KyLightUtil::calcLight(s.point, info, false);
        EXPECT_FLOAT_EQ(v.x, s.red) << s.point.x;
        EXPECT_EQ(v.w, 1.0f);
    }
    const KyVector4 full = KyLightUtil::calcLight(KyVector3(1, 0, 0), info, false);
    EXPECT_EQ(full.z, 1.0f) << "each channel at most 1";

    // A 90 degree cone along +X: a point behind the light gets nothing.
    info.lights[0] = lightRecord(KyVector3(0, 0, 0), KyVector3(1, 0, 0), 5.0f, 10.0f, 1.5707964f);
    info.lights[0].diffuseColor = KyVector4(1, 1, 1, 1);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(-2, 0, 0), info, false).x, 0.0f);
    EXPECT_FLOAT_EQ(KyLightUtil::calcLight(KyVector3(2, 0, 0), info, false).x, 1.0f);
    // Half way between the falloff distances the smooth step is one half.
    EXPECT_NEAR(KyLightUtil::calcLight(KyVector3(7.5f, 0, 0), info, false).x, 0.5f, 1e-5f);

    // At the light's very position: full strength along its axis, never NaN.
    const KyVector4 at = KyLightUtil::calcLight(KyVector3(0, 0, 0), info, false);
    EXPECT_EQ(at.x, 1.0f);
    const KyVector4 facing = KyLightUtil::calcLight(KyVector3(0, 0, 0), KyVector3(-1, 0, 0), info, false);
    EXPECT_EQ(facing.x, 1.0f) << "a surface facing back along the axis";
    const KyVector4 away = KyLightUtil::calcLight(KyVector3(0, 0, 0), KyVector3(1, 0, 0), info, false);
    EXPECT_EQ(away.x, 0.0f);
    // The normal form weights by the angle to the light.
    const KyVector4 slanted =
        KyLightUtil::calcLight(KyVector3(2, 0, 0), KyVector3(-0.6f, 0.8f, 0), info, false);
    EXPECT_NEAR(slanted.x, 0.6f, 1e-6f);
}

TEST_F(KyLightUtilTest, GatherTakesLightsStrictlyInsideTheirRangeAndTheDefaultLights) {
    KyEntity* level = buildLevel(R"([
      {"type": "KyAmbientLightEntity", "name": "Ambient", "data": {"Properties": {"Color": {"R": 1, "G": 2, "B": 3, "A": 255}}}},
      {"type": "KyAmbientLightEntity", "name": "NotDefault", "data": {"Properties": {"Default Light": false,
                                                                    "Color": {"R": 9, "G": 9, "B": 9, "A": 255}}}},
      {"type": "KyDirectionalLightEntity", "name": "Sun", "data": {"Components": {"KyTransformComponent": {
          "Properties": {"Position": {"X": 1, "Y": 2, "Z": 300}}}}}},
      {"type": "KyDynamicLightEntity", "name": "AtRange", "data": {"Properties": {"Falloff Range Max": 10},
          "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 10, "Y": 0, "Z": 0}}}}}},
      {"type": "KyDynamicLightEntity", "name": "Inside", "data": {"Properties": {"Falloff Range Max": 10},
          "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 9.99, "Z": 0}}}}}}])");
    ASSERT_NE(level, nullptr);
    Info point(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), KyMatrix());
    KyLightUtil::gatherLights(level, point);
    ASSERT_EQ(point.lights.size(), 1u) << "distance = range + radius is not gathered; the lamps are off";
    EXPECT_FLOAT_EQ(point.lights[0].position.y, 9.99f);
    EXPECT_EQ(point.ambientColor.toWord(), KyColor(1, 2, 3, 255).toWord());
    expectVecNear(point.directionalPosition, KyVector3(1, 2, 300), 0.0f);
    expectVecNear(point.directionalDirection, KyVector3(0, 0, -1), 1e-6f);
    EXPECT_EQ(point.directionalColor.toWord(), KyColor(204, 204, 204, 255).toWord());

    Info sphere(KyAabb(KyVector3(-0.5f, 0, 0), KyVector3(0.5f, 0, 0)), KyMatrix());
    KyLightUtil::gatherLights(level, sphere);
    EXPECT_EQ(sphere.lights.size(), 2u) << "a radius of 0.5 reaches the light at 10";
}

TEST_F(KyLightUtilTest, OccludersReachingTheWayToTheSunAndWithBakedShadowsOnly) {
    KyEntity* level = buildLevel("[" + sunOverhead() + "," + prop("Above", "Hull", 0, 0, 5) + "," +
                                 prop("Aside", "Hull", 50, 0, 5) + "," +
                                 prop("NoBakedShadow", "Hull", 0, 0, 8, false) + "]");
    ASSERT_NE(level, nullptr);
    Info point(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), KyMatrix());
    KyLightUtil::gatherLights(level, point);
    KyLightUtil::gatherOccluders(level, nullptr, point);
    ASSERT_EQ(point.occluders.size(), 1u) << "only the hull over the point that casts baked shadows";
    EXPECT_NE(point.occluders[0]->shape, nullptr);
    EXPECT_EQ(point.occluders[0]->shape, KyLightUtil::findShape(sceneOf(level, "Above"))) << "one cached shape";

    Info skipped(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), KyMatrix());
    KyLightUtil::gatherLights(level, skipped);
    KyLightUtil::gatherOccluders(level, child(level, "Above"), skipped);
    EXPECT_TRUE(skipped.occluders.empty());

    // Point form: the ray from the sun's plane hits the hull's top.
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), point, true).w, 0.0f);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), point, false).w, 1.0f) << "no shadows asked";
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), KyVector3(0, 0, 1), point, true).w, 0.0f);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), KyVector3(0, 0, -1), point, true).w, 1.0f)
        << "a surface facing away from the sun is never shadowed";
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 10), point, true).w, 1.0f) << "above the caster";

    // Behind the sun's plane (A <= 0) nothing is tested.
    point.directionalPosition = KyVector3(0, 0, -1);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, -1), point, true).w, 1.0f) << "A = 0";
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, -2), point, true).w, 1.0f) << "A < 0";
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, -2), KyVector3(0, 0, 1), point, true).w, 1.0f);
}

TEST_F(KyLightUtilTest, RayTestFacesTheStartAndIgnoresTheTrianglesOfTheLitVertex) {
    KyEntity* level = buildLevel("[" + prop("Hull", "Hull", 0, 0, 0) + "," + prop("NoCast", "NoCastHull", 0, 0, 0) +
                                 "]");
    ASSERT_NE(level, nullptr);
    // Threads asking for a new scene's shape at once all get the one shape.
    const btBvhTriangleMeshShape* shapes[4] = {};
    std::vector<std::thread> threads;
    for (auto& s : shapes) threads.emplace_back([&s, this, level] { s = KyLightUtil::findShape(sceneOf(level, "Hull")); });
    for (std::thread& t : threads) t.join();
    for (const auto* s : shapes) EXPECT_EQ(s, shapes[0]);
    const KyLightUtil::KyLightInfo::KyOccluder hull(translation(KyVector3(0, 0, 10)),
                                                    KyLightUtil::findShape(sceneOf(level, "Hull")));
    ASSERT_NE(hull.shape, nullptr);
    EXPECT_EQ(KyLightUtil::findShape(sceneOf(level, "NoCast")), nullptr) << "no shadow-casting part";
    EXPECT_EQ(KyLightUtil::findShape(nullptr), nullptr);

    const KyVector3 above(0.3f, 0.2f, 20), below(0.3f, 0.2f, 0);
    EXPECT_TRUE(hull.collideRay(above, below)) << "through the top, which faces the start";
    EXPECT_TRUE(hull.collideRay(below, above)) << "through the bottom, which faces the start";
    EXPECT_FALSE(hull.collideRay(above, KyVector3(0.3f, 0.2f, 10.6f))) << "stops short";
    EXPECT_FALSE(hull.collideRay(KyVector3(0.3f, 0.2f, 10), KyVector3(0.3f, 0.2f, 12))) << "from inside: back faces";
    // Ending on a corner of the top face: no triangle of that vertex counts;
    // ending just inside the top face does hit.
    EXPECT_FALSE(hull.collideRay(KyVector3(1, -2, 20), KyVector3(1, -2, 10.5f)));
    EXPECT_TRUE(hull.collideRay(KyVector3(0.9f, -1.9f, 20), KyVector3(0.9f, -1.9f, 10.4f)));

    // Scale is part of the occluder's world: a hull stretched 3 times in X.
    KyMatrix wide = translation(KyVector3(0, 0, 10));
    wide[0][0] = 3.0f;
    const KyLightUtil::KyLightInfo::KyOccluder stretched(wide, hull.shape);
    EXPECT_TRUE(stretched.collideRay(KyVector3(2.5f, 0, 20), KyVector3(2.5f, 0, 0)));
    EXPECT_FALSE(hull.collideRay(KyVector3(2.5f, 0, 20), KyVector3(2.5f, 0, 0)));

    const KyLightUtil::KyLightInfo::KyOccluder empty(KyMatrix(), nullptr);
    EXPECT_FALSE(empty.collideRay(above, below));
}

TEST_F(KyLightUtilTest, TwoOccludersThePointFormStopsTheNormalFormTestsBoth) {
    KyEntity* level = buildLevel("[" + prop("Hull", "Hull", 0, 0, 0) + "]");
    ASSERT_NE(level, nullptr);
    Info info(KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)), KyMatrix());
    info.directionalPosition = KyVector3(0, 0, 100);
    info.directionalDirection = KyVector3(0, 0, -1);
    const KyGfxScene* scene = sceneOf(level, "Hull");
    info.addOccluder(nullptr, KyMatrix());  // never hits
    info.addOccluder(scene, translation(KyVector3(0, 0, 5)));
    info.addOccluder(scene, translation(KyVector3(0, 0, 9)));
    ASSERT_EQ(info.occluders.size(), 3u);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), info, true).w, 0.0f);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 0), KyVector3(0, 0, 1), info, true).w, 0.0f);
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 7), KyVector3(0, 0, 1), info, true).w, 0.0f)
        << "only the higher one over this point";
    EXPECT_EQ(KyLightUtil::calcLight(KyVector3(0, 0, 20), KyVector3(0, 0, 1), info, true).w, 1.0f);
}
