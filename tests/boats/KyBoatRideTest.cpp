// The shipped boat on flat water, driven by scripts: it floats at the
// displacement of its mass, planes at full throttle up to its top speed,
// turns, comes back ghosted after falling off the water, and leaves wake
// segments as often as the water's detail asks.
#include "KyBoatWorld.h"
#include "KyRigidBody.h"
#include "KyWater.h"

#include <cmath>

namespace {
constexpr float kTopSpeed = 60.0f * 0.44704f;

// The stand-in course: one straight sector along +Y through the origin.
bool straightSector(const KyVector3& position, int32_t, int32_t, KyVector3& point, KyVector3& direction) {
    point = KyVector3(0.0f, std::clamp(position.y, -400.0f, 400.0f), 0.0f);
    direction = KyVector3(0.0f, 1.0f, 0.0f);
    return true;
}

float heading(const KyBoatEntity& boat) {
    const KyVector3 y = boat.getModelTransform().getRow(1);
    return std::atan2(y.y, y.x);
}
}  // namespace

TEST(KyBoatRide, FloatsOnTheVolumeOfItsMassAndPlanesToTopSpeedAtFullThrottle) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, -300, 0.5f));
    w.frames(150);
    const float restZ = boat.getModelTransform().getTranslation().z;
    EXPECT_NEAR(boat.getHull().submergedVolume, 500.0f / 1000.0f, 0.02f);
    EXPECT_LT(boat.getSpeed(), 0.2f);
    EXPECT_NEAR(boat.getModelTransform().getRow(2).z, 1.0f, 1e-3f) << "level at rest";

    KyBoatWorld::driverOf(boat).setScript({{30.0f, 1.0f, 0.0f, false, false}});
    float fastest = 0.0f;
    for (int i = 0; i < 10 * 30; ++i) {
        w.frames(1);
        fastest = std::max(fastest, boat.getSpeed());
    }
    EXPECT_NEAR(boat.getSpeed(), kTopSpeed, 0.02f * kTopSpeed);
    EXPECT_LT(fastest, kTopSpeed * 1.02f) << "the engine stops pushing at its top speed";
    EXPECT_GT(boat.getModelTransform().getTranslation().z, restZ + 0.02f) << "planing rides higher";
    EXPECT_LT(boat.getHull().submergedVolume, 0.45f);
    EXPECT_TRUE(boat.getHull().touchingWater);
    EXPECT_EQ(boat.getEngine().gear, boat.getEngine().getGearCount() - 1);
}

TEST(KyBoatRide, FullRightSteeringTurnsClockwiseAndTheTrackFollowsTheBow) {
    KyBoatWorld w;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatWorld::driverOf(boat).setScript({{3.0f, 1.0f, 0.0f, false, false}, {30.0f, 1.0f, 1.0f, false, false}});
    w.frames(90);
    const float before = heading(boat);
    w.frames(30);
    float turned = heading(boat) - before;
    if (turned > 3.14159265f) turned -= 2.0f * 3.14159265f;
    // Steering Speed 60: up to a sixth of a turn per second, clockwise
    // (negative); the orientation damping takes a little of it.
    EXPECT_LT(turned, -0.8f * 60.0f * 3.14159265f / 180.0f);
    EXPECT_GT(turned, -60.0f * 3.14159265f / 180.0f);
    const btVector3 v = boat.getBody().getLinearVelocity();
    const KyVector3 y = boat.getModelTransform().getRow(1);
    const float along = float(v.x()) * y.x + float(v.y()) * y.y;
    EXPECT_GT(along / float(v.length()), 0.9f) << "skin friction keeps the boat on its heading";
    EXPECT_LT(boat.getModelTransform().getRow(0).z, -0.02f) << "it leans into the turn";
}

TEST(KyBoatRide, DrivenOffTheWaterItFallsPastTheKillPlaneAndIsPutBackGhosted) {
    KyBoatWorld w;
    KyBoatEntity::hooks().findRecoveryPose = &straightSector;
    KyBoatEntity& boat = w.addBoat(KyVector3(0, 480, 0.3f));
    KyBoatWorld::driverOf(boat).setScript({{60.0f, 1.0f, 0.0f, false, false}});
    bool fell = false, recovered = false;
    for (int i = 0; i < 20 * 30 && !recovered; ++i) {
        const float z = boat.getModelTransform().getTranslation().z;
        w.frames(1);
        fell = fell || z < -50.0f;
        recovered = fell && boat.isGhosted();
    }
    ASSERT_TRUE(recovered);
    const KyVector3 p = boat.getModelTransform().getTranslation();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 400.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f) << "onto the water (one frame ago)";
    EXPECT_EQ(boat.getBody().getCollisionMask(), 0xFFEF);
    EXPECT_FLOAT_EQ(boat.getGhostTime(), 3.0f);
    EXPECT_NEAR(boat.getModelTransform().getRow(1).y, 1.0f, 1e-3f) << "facing along the sector";
    w.frames(3 * 30 + 2);
    EXPECT_FALSE(boat.isGhosted());
    EXPECT_EQ(boat.getBody().getCollisionMask(), 0xFFFF);
    KyBoatEntity::hooks().findRecoveryPose = nullptr;
}

// A boat put back where another floats passes through it while ghosted; a
// ghost ending inside the other hull would be shoved out, so it lasts until
// the hulls are clear, and then ends at once.
TEST(KyBoatRide, AGhostInsideAnotherHullStaysAGhostUntilItIsClear) {
    KyBoatWorld w;
    KyBoatEntity& resting = w.addBoat(KyVector3(0, 0, 0.3f));
    KyBoatEntity& ghost = w.addBoat(KyVector3(30, 0, 0.3f));
    resting.race.disableCount = ghost.race.disableCount = 1;  // both held by their anchors
    w.frames(30);
    ghost.placeAt(KyVector3(0.5f, 1.0f, 0.3f), KyVector3(0, 0, 0), true, false);
    w.frames(4 * 30);
    EXPECT_TRUE(ghost.isGhosted()) << "4 s later, still inside the other hull";
    EXPECT_LT(ghost.getGhostTime(), 0.0f);
    EXPECT_EQ(ghost.getBody().getCollisionMask(), 0xFFEF);
    EXPECT_NEAR(resting.getModelTransform().getTranslation().x, 0.0f, 0.05f) << "nothing pushed the other boat";
    ghost.placeAt(KyVector3(6.0f, 1.0f, 0.3f), KyVector3(0, 0, 0), false, false);
    w.frames(1);
    EXPECT_FALSE(ghost.isGhosted()) << "clear of the other hull: over";
    EXPECT_EQ(ghost.getBody().getCollisionMask(), 0xFFFF);
}

// Segments start every 0.25 / "Water/Detail" s; with the water's wakes off
// the boat leaves a flat (foam only) wake instead, renewed the same way.
TEST(KyBoatRide, WakeSegmentsRenewAtTheWatersDetailAndAreFlatWithWakesOff) {
    const struct {
        float detail;
        bool wakes;
        int renewals;  // in 60 frames of 1/30 s
    } cases[] = {
        {1.0f, true, 7},   // a segment ends at its 8th frame (0.267 s)
        {0.5f, true, 3},   // at its 15th (0.5 s)
        {1.0f, false, 7},
        {0.0f, true, 0},   // the least detail: one segment in 2 s
    };
    for (const auto& c : cases) {
        KyBoatWorld w;
        w.course.water->detail = c.detail;
        w.course.water->wakes = c.wakes;
        KyBoatEntity& boat = w.addBoat(KyVector3(0, -300, 0.5f));
        KyBoatWorld::driverOf(boat).setScript({{30.0f, 1.0f, 0.0f, false, false}});
        w.frames(60);  // under way
        const KyBoatHull& hull = boat.getHull();
        const void* last = c.wakes ? static_cast<const void*>(hull.getWake()) : hull.getFlatWake();
        int renewals = 0;
        for (int i = 0; i < 60; ++i) {
            w.course.water->tick(KyBoatWorld::kFrame);
            w.frames(1);
            const void* now = c.wakes ? static_cast<const void*>(hull.getWake()) : hull.getFlatWake();
            ASSERT_NE(now, nullptr);
            if (now != last) ++renewals;
            last = now;
        }
        EXPECT_NEAR(renewals, c.renewals, 1) << c.detail << (c.wakes ? " wakes" : " flat");
        if (!c.wakes) EXPECT_EQ(hull.getWake(), nullptr) << "no full wake with the wakes off";
        else EXPECT_EQ(hull.getFlatWake(), nullptr);
    }
}
