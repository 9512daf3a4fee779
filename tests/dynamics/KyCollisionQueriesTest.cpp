// Collision meshes in the world: triangle surfaces reach the contact
// callbacks, shade values under a point, and the contact impulse estimate.
#include "KyCollisionMesh.h"
#include "KyContactImpulse.h"
#include "KyContactInfo.h"
#include "KyContactManager.h"
#include "KyDynamicsTestWorld.h"
#include "KyGlobalContactCallback.h"
#include "KyOptimizedBvh.h"
#include "KyShadowValueTestResult.h"
#include "KyStridingMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>

namespace {

const char* kQuerySurfaces = R"([
  ["Name", "Friction", "R", "G", "B", "ScrapeSfx", "ImpactSfx"],
  ["Default", 0.5, 10, 20, 30],
  ["Ice", 0.1, 200, 200, 255, "Collision/IceScrape", "Collision/IceImpact"],
  ["Mud", 0.9, 90, 60, 30]
])";

// A 20 m floor strip along +X: x < 0 is "Ice", x >= 0 "Mud", two triangles each.
std::unique_ptr<KyCollisionMesh> floorMesh() {
    auto quad = [](float x0, float x1) {
        return std::vector<KyVector3>{{x0, -5, 0}, {x1, -5, 0}, {x1, 5, 0}, {x0, -5, 0}, {x1, 5, 0}, {x0, 5, 0}};
    };
    auto mesh = std::make_unique<KyCollisionMesh>();
    const bool built = mesh->build({{"A_Ice", quad(-10, 0)}, {"B_Mud", quad(0, 10)}}, [](const std::string& name) {
        KyCollisionMesh::KyMaterialSettings s;
        s.surfaceType = name.substr(2);
        return s;
    });
    EXPECT_TRUE(built);
    return mesh;
}

class SurfaceRecorder final : public KyGlobalContactCallback {
public:
    void onContact(KyContactInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex);
        surfaces.insert(info.surface0);
        surfaces.insert(info.surface1);
    }
    std::mutex mutex;
    std::set<int> surfaces;
};

}  // namespace

TEST(KyCollisionMeshInWorld, SlidingBodyMeetsEachTriangleSurface) {
    KyDynamicsFixture fixture;
    fixture.dynamics->getContactManager()->readSurfaces(parseJson(kQuerySurfaces));
    const KyContactManager::KySurface& ice = fixture.dynamics->getContactManager()->getSurface(1);
    EXPECT_EQ(ice.impactSfx, "Collision/IceImpact");
    EXPECT_EQ(ice.scrapeSfx, "Collision/IceScrape");
    EXPECT_EQ(fixture.dynamics->getContactManager()->getSurface(2).impactSfx, "");  // short row
    MeshBody floor(*fixture.dynamics, floorMesh());
    KyTestBodies bodies(*fixture.dynamics);
    KyRigidBody* crate = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(-8, 0, 0.6f), 1.0f);
    crate->setLinearVelocity(btVector3(12, 0, 0));
    SurfaceRecorder recorder;
    fixture.dynamics->addGlobalContactCallback(&recorder);
    runFrames(*fixture.dynamics, 90, 1.0f / 60.0f);
    fixture.dynamics->removeGlobalContactCallback(&recorder);
    EXPECT_GT(crate->getCenterOfMassPosition().x(), 0.5f);
    // The crate's own surface 0 and both triangle surfaces.
    EXPECT_EQ(recorder.surfaces, (std::set<int>{0, 1, 2}));
    // Resting on the flat seams, the crate is not thrown upwards.
    EXPECT_LT(crate->getCenterOfMassPosition().z(), 0.6f);
}

TEST(KyCollisionMeshInWorld, ShadowValueUnderAPoint) {
    KyDynamicsFixture fixture;
    auto mesh = std::make_unique<KyCollisionMesh>();
    // One triangle c0 (0,0,0), c1 (0,10,0), c2 (10,0,0), facing +Z.
    ASSERT_TRUE(mesh->build({{"M", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}}, {}));
    const KyArray<uint16_t>& indices = mesh->getIndices();
    MeshBody ground(*fixture.dynamics, std::move(mesh));
    uint8_t shades[3] = {64, 64, 64};
    ground.body->shadeValues = shades;

    float value = -1.0f;
    ASSERT_TRUE(computeShadowValue(*fixture.dynamics->getDynamicsWorld(), {2, 2, 5}, {0, 0, -10}, value));
    EXPECT_NEAR(value, 0.25098f, 1e-5f);

    // Dark, light, dark at the corners (in the mesh's own corner order).
    const KyVector3 corners[3] = {{0.01f, 0.01f, 5}, {10 - 0.03f, 0.01f, 5}, {0.01f, 10 - 0.03f, 5}};
    for (int lit = 0; lit < 3; ++lit) {
        for (int k = 0; k < 3; ++k) shades[indices[k]] = 0;
        shades[indices[1]] = 255;
        const int cornerVertex = indices[lit];
        const KyVector3 origin = corners[cornerVertex];
        ASSERT_TRUE(computeShadowValue(*fixture.dynamics->getDynamicsWorld(), origin, {0, 0, -10}, value));
        EXPECT_NEAR(value, lit == 1 ? 1.0f : 0.0f, 0.01f) << lit;
    }

    // Without shade values the body is passed through: nothing below.
    ground.body->shadeValues = nullptr;
    EXPECT_FALSE(computeShadowValue(*fixture.dynamics->getDynamicsWorld(), {2, 2, 5}, {0, 0, -10}, value));
}

TEST(KyContactImpulse, StopsTheApproach) {
    KyDynamicsFixture fixture;
    KyTestBodies bodies(*fixture.dynamics);
    KyRigidBody* wall = bodies.box(btVector3(1, 1, 1), btVector3(0, 0, 0), 0.0f, 1, 0xFFFF, false);
    KyRigidBody* boat = bodies.box(btVector3(0.5f, 0.5f, 0.5f), btVector3(2, 0, 0), 2.0f, 2, 0xFFFF, false);
    const KyVector3 normal(-1, 0, 0);  // from B (the boat) towards A (the wall)
    boat->setLinearVelocity(btVector3(-3, 0, 0));
    EXPECT_NEAR(computeContactImpulse(*wall, *boat, {2, 0, 0}, normal), 6.0f, 1e-4f);
    boat->setLinearVelocity(btVector3(3, 0, 0));  // moving apart
    EXPECT_EQ(computeContactImpulse(*wall, *boat, {2, 0, 0}, normal), 0.0f);
    boat->setLinearVelocity(btVector3(-3, 0, 0));
    boat->setCollisionFlags(boat->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(computeContactImpulse(*wall, *boat, {2, 0, 0}, normal), 0.0f);
}
