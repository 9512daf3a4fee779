// The wrong-way rule in the started program's quick race, at fixed steps:
// the player's boat turned round on the course and driven against it is
// told it is going the wrong way once the inertia time has run, and its HUD
// level rises to full; turned back and driven along the course, the flag
// clears and the level falls away. A boat crossing the course at speed
// sets nothing.
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyRaceInProcess.h"
#include "KyRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kWrongWayFrame = 1.0f / 30.0f;
}  // namespace

TEST(WrongWayRun, DrivingAgainstTheCourseRaisesTheWrongWaySignAndTurningBackClearsIt) {
    KyLaunchOptions launch;
    launch.set("Laps", "3");
    KyRaceGame* game = raceInProcessStart(launch, kWrongWayFrame);
    ASSERT_NE(game, nullptr);
    KyBoatEntity* player = raceInProcessPlayer(*game);
    ASSERT_NE(player, nullptr);
    auto* human = dynamic_cast<KyHumanDriver*>(player->getDriver());
    ASSERT_NE(human, nullptr);
    ASSERT_TRUE(raceInProcessFrames(900, [&] { return game->areLightsOut() && player->race.disableCount == 0; }));
    KyInputManager* input = KyInputManager::instance();
    const float inertia = human->getWrongWayInertiaTime();
    ASSERT_GT(inertia, 0.0f);

    // Three quarters of the way round the loop (a circle of radius 150
    // about the origin, run anticlockwise: +X there), clear of the field
    // racing up the start straight and of the far side's current, facing
    // -X, at full throttle.
    player->placeAt(KyVector3(30.0f, -150.0f, 0.0f), KyVector3(0.0f, 0.0f, float(M_PI / 2)), false, false);
    int frame = 0, wrongAt = -1;
    float fastAt = -1.0f;
    raceInProcessFrames(int(4.0f / kWrongWayFrame), [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        ++frame;
        const btVector3 v = player->getBody().getLinearVelocity();
        if (fastAt < 0.0f && v.length() > 10.0f * KyBoatEntity::kMphToMs) fastAt = float(frame) * kWrongWayFrame;
        if (wrongAt < 0 && human->isWrongWay()) wrongAt = frame;
        return false;
    });
    ASSERT_GE(fastAt, 0.0f) << "the boat got over the speed threshold";
    ASSERT_GE(wrongAt, 0) << "the driver going against the course is told so";
    EXPECT_GE(float(wrongAt) * kWrongWayFrame, fastAt + inertia - 2.0f * kWrongWayFrame)
        << "not before the inertia time has run past the speed threshold";
    EXPECT_FLOAT_EQ(player->hudWrongWayLevel, 1.0f) << "the HUD's wrong-way sign is fully up";
    EXPECT_GT(player->hudRecoverLevel, 0.0f) << "with the recover prompt";

    // Turned round and driven along the course: the flag clears once the
    // timer has run down, the sign fades out at 2 a second.
    const KyVector3 at = player->getModelTransform().getTranslation();
    player->placeAt(KyVector3(at.x, -150.0f, 0.0f), KyVector3(0.0f, 0.0f, float(-M_PI / 2)), false, false);
    int clearedAt = -1;
    frame = 0;
    raceInProcessFrames(int(3.0f / kWrongWayFrame), [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        ++frame;
        if (clearedAt < 0 && !human->isWrongWay()) clearedAt = frame;
        return false;
    });
    ASSERT_GE(clearedAt, 0) << "driving along the course clears the flag";
    EXPECT_LE(float(clearedAt) * kWrongWayFrame, inertia + 2.0f * kWrongWayFrame);
    EXPECT_FLOAT_EQ(player->hudWrongWayLevel, 0.0f) << "the sign is gone";

    // Sideways across the course at speed (90 degrees to it, inside the
    // 100 degree angle), inwards: not the wrong way.
    player->placeAt(KyVector3(0.0f, -150.0f, 0.0f), KyVector3(0.0f, 0.0f, 0.0f), false, false);
    bool sidewaysWrong = false;
    raceInProcessFrames(int(2.5f / kWrongWayFrame), [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        sidewaysWrong = sidewaysWrong || human->isWrongWay();
        return false;
    });
    EXPECT_FALSE(sidewaysWrong) << "crossing the course is not the wrong way";

    raceInProcessStop();
}
