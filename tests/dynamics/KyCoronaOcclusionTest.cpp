// What blocks a glow's line of sight: solid shapes, flagged collision-mesh
// triangles and corona occluders, but not "Not Corona" bodies, groups left
// out of the occluder mask or unflagged mesh walls; and the occluder body
// that nothing else meets.
#include "KyCoronaEntity.h"
#include "KyCoronaOccluderEntity.h"
#include "KyCoronaRayTestResult.h"
#include "KyDynamicsTestWorld.h"
#include "KyLensFlareRayTestResult.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

namespace {
// The sight line runs along Y from -20 to 20 at height 1, so it is 40 units long and a hit d units
// from the eye has the fraction d / 40. The walls, boxes and occluders of the tests are placed
// across it.
const KyVector3 kOcclusionEye(0, -20, 1), kOcclusionLight(0, 20, 1);

// A wall across the Y axis at y = 0 whose one material may block glows.
std::unique_ptr<KyCollisionMesh> occlusionWall(bool coronaCollision) {
    auto mesh = std::make_unique<KyCollisionMesh>();
    const std::vector<KyVector3> quad{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    std::vector<KyVector3> twoSided = quad;
    // Each triangle is added again with its last two corners swapped, which turns its face round.
    // The 6 corners become 12 and the wall faces both ends of the sight line, so the result cannot
    // depend on the side the ray comes from. The loop reads quad while the copy grows, so no
    // iterator goes stale.
    for (size_t i = 0; i < quad.size(); i += 3) twoSided.insert(twoSided.end(), {quad[i], quad[i + 2], quad[i + 1]});
    EXPECT_TRUE(mesh->build({{"Wall", twoSided}}, [coronaCollision](const std::string&) {
        KyCollisionMesh::KyMaterialSettings s;
        s.coronaCollision = coronaCollision;
        return s;
    }));
    return mesh;
}

bool flareBlocked() { return KyLensFlareRayTestResult::isOccluded(kOcclusionEye, kOcclusionLight); }
bool coronaBlocked(uint32_t mask) { return KyCoronaRayTestResult::isOccluded(kOcclusionEye, kOcclusionLight, mask); }
}  // namespace

TEST(KyCoronaHitFilter, MeshWallsBlockOnlyThroughFlaggedMaterials) {
    for (const bool flagged : {false, true}) {
        // A new world for each pass keeps the first wall out of the second test. The wall is
        // declared after the fixture and so is destroyed before the world it was put in.
        KyDynamicsFixture fixture(false);
        MeshBody wall(*fixture.dynamics, occlusionWall(flagged));
        EXPECT_EQ(coronaBlocked(0xFFFFFFFFu), flagged) << flagged;
        EXPECT_EQ(flareBlocked(), flagged) << flagged;
    }
}

TEST(KyCoronaHitFilter, SolidBodiesBlockUnlessNotCoronaOrOutsideTheMask) {
    KyDynamicsFixture fixture(false);
    KyTestBodies bodies(*fixture.dynamics);
    EXPECT_FALSE(coronaBlocked(0xFFFFFFFFu)) << "empty world";
    KyRigidBody* box = bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 1), 0.0f, kKyCollisionDynamicProp);
    EXPECT_TRUE(coronaBlocked(0xFFFFFFFFu));
    // Mask 7 finds the dynamic prop here and the corona occluder in the next test, so it covers
    // both groups.
    EXPECT_TRUE(coronaBlocked(7));
    EXPECT_FALSE(coronaBlocked(kKyCollisionStaticProp | kKyCollisionCoronaOccluder)) << "group not in the mask";
    EXPECT_TRUE(flareBlocked()) << "lights at infinity test every group";
    // The flag is changed on a body already in the world and counts from the next ray on. It wins
    // even over a mask with all bits set.
    box->extendedFlags |= kKyBodyNotCorona;
    EXPECT_FALSE(coronaBlocked(0xFFFFFFFFu));
    EXPECT_FALSE(flareBlocked());
    // Of two blockers the nearer is kept.
    box->extendedFlags &= ~uint32_t(kKyBodyNotCorona);
    // This box is added last but stands first in line. Its near face is at y = -11, 9 units from
    // the eye, giving 9 / 40 = 0.225; the first box's face at y = -1 would give 19 / 40 = 0.475.
    KyRigidBody* nearer = bodies.box(btVector3(1, 1, 1), btVector3(0, -10, 1), 0.0f, kKyCollisionStaticProp);
    KyCoronaRayTestResult result(0xFFFFFFFFu);
    // The ray is cast directly because isOccluded answers only yes or no, while the result object
    // keeps the body and the fraction.
    KyDynamicsRayTest::test(kOcclusionEye, kOcclusionLight, result, 0);
    EXPECT_EQ(result.body, nearer);
    EXPECT_NEAR(result.fraction, 9.0f / 40.0f, 1e-4f);
}

TEST(KyCoronaOccluderEntity, HidesCoronasWhileBoatsAndOtherRaysPassThrough) {
    KyDynamicsFixture fixture(false);
    KyCoronaOccluderEntity occluder;
    occluder.getRigidBody()->getProperties().loadJson(
        parseJson(R"({"Collision Type": "box", "Collision Size": {"X": 4, "Y": 1, "Z": 4}})"));
    occluder.getTransform()->setLocalPosition({0, 0, 1}, false);
    occluder.onLoadFinished();
    // Loading alone makes no body; onPostLoad creates it and puts it into the world.
    EXPECT_FALSE(coronaBlocked(7)) << "no body before post-load";
    occluder.onPostLoad();
    KyRigidBody* body = occluder.getRigidBody()->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isInWorld());
    EXPECT_EQ(body->getCollisionGroup(), kKyCollisionCoronaOccluder);
    // With an empty mask the body forms no contact pairs, which lets boats through. The corona
    // rays go by its group instead, so they still meet it.
    EXPECT_EQ(body->getCollisionMask(), 0);
    EXPECT_TRUE(coronaBlocked(7));
    EXPECT_TRUE(coronaBlocked(0xFFFFFFFFu));
    EXPECT_TRUE(flareBlocked());
    EXPECT_FALSE(coronaBlocked(kKyCollisionStaticProp | kKyCollisionDynamicProp));

    // The body follows the entity.
    occluder.getTransform()->setLocalPosition({30, 0, 1}, true);
    // A body left behind at its first place would still block the line at x = 0.
    EXPECT_FALSE(coronaBlocked(7));
    occluder.getTransform()->setLocalPosition({0, 0, 1}, true);
    EXPECT_TRUE(coronaBlocked(7));

    // A ray test of the static world (as the boat camera casts) misses it.
    class StaticWorldRay final : public KyDynamicsRayTest::KyClosestResult {
    public:
        bool needsCollision(KyRigidBody* b) override { return b && (b->getCollisionGroup() & kKyCollisionStaticProp); }
    } staticRay;
    KyDynamicsRayTest::test(kOcclusionEye, kOcclusionLight, staticRay, 0);
    EXPECT_EQ(staticRay.body, nullptr);

    // A boat dropped onto it falls through.
    KyTestBodies bodies(*fixture.dynamics);
    KyRigidBody* boat = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(0, 0, 6), 1.0f, kKyCollisionBoat);
    // Ninety steps of 1/30 s are three seconds of falling from height 6. A boat caught by the
    // occluder, centred at height 1, would come to rest far above -3.
    runFrames(*fixture.dynamics, 90, 1.0f / 30.0f);
    EXPECT_LT(boat->getCenterOfMassPosition().z(), -3.0f);

    occluder.onPreRelease();
    EXPECT_EQ(occluder.getRigidBody()->getBody(), nullptr);
    EXPECT_FALSE(coronaBlocked(7));
}

TEST(KyCoronaEntity, PropertiesShowHideSpinAndBounds) {
    // The managers are declared before the corona so that they outlive it.
    KyScopedComponent<KyTickManager> ticks;
    ticks.create();
    KyScopedComponent<Ky3dDrawManager> drawManager;
    drawManager.create();
    KyCoronaEntity corona;
    corona.getProperties().loadJson(parseJson(R"({"Cone Angle": 90, "Penumbra Angle": -10, "Query Radius": 2,
        "Rotation Speed": 90, "Rotation Axis": {"X": 0, "Y": 0, "Z": 4}, "Initially Visible": false})"));
    // Angles are given in degrees and kept in radians: 90 becomes pi / 2, and the penumbra's -10
    // keeps its sign. The size of 10 is the default, as the JSON names none.
    EXPECT_NEAR(corona.getCorona().coneAngle, 1.5707964f, 1e-6f);
    EXPECT_NEAR(corona.getCorona().penumbraAngle, -0.17453292f, 1e-6f);
    EXPECT_EQ(corona.getCorona().size, 10.0f);
    EXPECT_NEAR(corona.getCorona().rotationAmount, 3.1415927f, 1e-6f);
    EXPECT_FALSE(corona.getCorona().cheap);
    corona.getTransform()->setLocalPosition({3, 4, 5}, false);
    corona.onLoadFinished();
    const KyAabb& box = corona.getDraw()->getBounds();
    // The bounds are the position plus and minus the query radius, not the sprite size: 3 - 2 = 1
    // in X and 5 + 2 = 7 in Z.
    EXPECT_EQ(box.min.x, 1.0f);
    EXPECT_EQ(box.max.z, 7.0f);
    corona.onPostLoad();
    EXPECT_FALSE(corona.getDraw()->isRegistered());
    EXPECT_NEAR(corona.rotationAxis.z, 1.0f, 1e-6f);
    corona.getScript()->fire("Show");
    EXPECT_TRUE(corona.getDraw()->isRegistered());
    corona.getScript()->fire("Hide");
    EXPECT_FALSE(corona.getDraw()->isRegistered());

    // 90 degrees a second: a quarter turn a second, wrapping past a full turn.
    for (int i = 0; i < 5; ++i) corona.tickCorona(1.0f);
    // Five seconds at a quarter turn each make 1.25 turns, of which the phase keeps 0.25.
    EXPECT_NEAR(corona.getSpinPhase(), 0.25f, 1e-5f);
    const KyMatrix m = corona.drawMatrix();
    EXPECT_NEAR(m.getRow(0).y, 1.0f, 1e-5f) << "X turned onto Y about Z";
    EXPECT_NEAR(m.getTranslation().x, 3.0f, 1e-6f);
    corona.onPreRelease();
}
