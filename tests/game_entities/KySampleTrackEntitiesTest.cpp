// The sample race's current and beach boxes, built from the level file as
// the level loader builds them.
#include "KyDynamicsTestWorld.h"
#include "KyFastContainerData.h"
#include "KyGameContentRoot.h"
#include "KyOutOfBoundsBoxEntity.h"
#include "KyRectangularDirectionalForceAffectorEntity.h"
#include "KyScopedComponent.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The child of `root` reached by the entity names of `path`, "/" apart.
const KyJsonContainer* sampleEntity(const KyJsonContainer& root, const std::string& path) {
    // Follows the path one name per round. For "Beach/Beach1" the first round takes characters 0
    // to 5 and the second 6 to 12, after which start is 13, past the size of 12, and the loop
    // ends.
    const KyJsonContainer* at = &root;
    size_t start = 0;
    while (start <= path.size()) {
        // find gives npos when no slash is left, so the min turns the end of the string into the
        // end of the last name.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        const KyJsonContainer& children = (*at)["data"]["ChildEntities"];
        const KyJsonContainer* next = nullptr;
        for (int i = 0; i < children.size() && !next; ++i)
            if (children[i]["name"].asString() == name) next = &children[i];
        // One unmatched name ends the search with null, so a partly matching path never yields its
        // parent.
        if (!next) return nullptr;
        at = next;
        start = end + 1;
    }
    return at;
}

// The caller owns the reference that new gives and must drop it with removeRef. A missing entry
// yields null after a recorded failure, so callers assert on the result.
template <typename T>
T* loadSampleEntity(const KyJsonContainer& level, const std::string& path) {
    const KyJsonContainer* entry = sampleEntity(level["RootEntity"], path);
    EXPECT_NE(entry, nullptr) << path;
    if (!entry) return nullptr;
    EXPECT_EQ((*entry)["type"].asString(), T::kTypeRecord.className);
    T* e = new T();
    // This container lives until the function returns, so both load steps run while it still
    // exists.
    const KyFastContainerData data((*entry)["data"]);
    e->load(data.getRoot());
    e->finishLoad(nullptr, 0x811c9dc5u);
    return e;
}

KyJsonContainer sampleRace() {
    return readJsonFile(std::filesystem::path(KY_SOURCE_DIR) / "data/Projects/Games/Sample_Race.kyprj");
}

}  // namespace

TEST(SampleTrack, TheCurrentCarriesASlowBoatAlongTheCourseUpToItsMaxSpeed) {
    KyDynamicsFixture f;
    KyTestBodies bodies(*f.dynamics);
    const KyJsonContainer level = sampleRace();
    auto* current = loadSampleEntity<KyRectangularDirectionalForceAffectorEntity>(level, "Current");
    ASSERT_NE(current, nullptr);
    current->onPostLoad();
    ASSERT_TRUE(current->isActive());
    const KyVector3 centre = current->getTransform()->getWorldPosition();
    const KyVector3 along = current->getTransform()->getWorldTransform().getRow(1);
    // Afloat: no fall, but the push still reads the body's gravity.
    KyRigidBody* boat = bodies.box(btVector3(1, 2, 0.5f), btVector3(centre.x, centre.y, 0), 400.0f, 16);
    // A zero factor on z keeps gravity from moving the boat, while x and y stay free for the push.
    boat->setLinearFactor(btVector3(1, 1, 0));
    // Bullet may put a slow body to sleep. This state rules that out, so the boat is simulated in
    // each frame.
    boat->setActivationState(DISABLE_DEACTIVATION);
    float fastest = 0.0f;
    // 45 frames of 1/90 s make half a second. Keeping the peak, not just the final speed, also
    // catches an overshoot that later settles back.
    for (int frame = 0; frame < 45; ++frame) {
        runFrames(*f.dynamics, 1, 1.0f / 90.0f);
        const btVector3 v = boat->getLinearVelocity();
        fastest = std::max(fastest, float(v.dot(btVector3(along.x, along.y, along.z))));
    }
    EXPECT_NEAR(fastest, current->maxSpeed, 1e-3f);
    EXPECT_FLOAT_EQ(current->maxSpeed, 20.0f);
    // The part along the course and the full length are both 20, which leaves no room for sideways
    // drift.
    const btVector3 v = boat->getLinearVelocity();
    EXPECT_NEAR(v.dot(btVector3(along.x, along.y, along.z)), 20.0f, 1e-3f);
    EXPECT_NEAR(v.length(), 20.0f, 1e-3f) << "along the course only";
    current->onPreRelease();
    current->removeRef();
}

TEST(SampleTrack, TheBeachIsOutOfBoundsAndTheCourseIsNot) {
    // The manager has to exist before the boxes' onPostLoad, since the volume count of 2 is read
    // from it right after.
    KyScopedComponent<KyOutOfBoundsManager> manager{std::in_place};
    const KyJsonContainer level = sampleRace();
    auto* beach1 = loadSampleEntity<KyOutOfBoundsBoxEntity>(level, "Beach/Beach1");
    auto* beach2 = loadSampleEntity<KyOutOfBoundsBoxEntity>(level, "Beach/Beach2");
    ASSERT_TRUE(beach1 && beach2);
    beach1->onPostLoad();
    beach2->onPostLoad();
    EXPECT_EQ(manager->getVolumeCount(), 2);
    float t = 0.0f;
    EXPECT_TRUE(manager->isOutOfBounds({310.0f, 20.0f, 1.0f}, t));
    EXPECT_FLOAT_EQ(t, 1.5f);
    EXPECT_TRUE(manager->isOutOfBounds({-20.0f, 290.0f, 0.0f}, t));
    // Samples a circle of radius 170 around the origin every 10 degrees; k = 9, for example, tests
    // about (0, 170).
    for (int k = 0; k < 36; ++k) {
        const float a = 6.2831855f * float(k) / 36.0f;
        EXPECT_FALSE(manager->isOutOfBounds({170.0f * std::cos(a), 170.0f * std::sin(a), 0.0f}, t)) << k;
    }
    // The boxes are released while the manager is still in scope.
    for (auto* box : {beach1, beach2}) {
        box->onPreRelease();
        box->removeRef();
    }
}
