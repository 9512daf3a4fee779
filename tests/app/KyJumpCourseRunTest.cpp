// The jump course's race in the started program, from the content package,
// at fixed steps: every boat leaves the water off the ramp on the racing
// line, the AI's into stunts as their skill has them and the player's (holding the throttle straight
// ahead) with its hull told of the ramp; the current on the far side of the
// loop carries the player's idle boat up to its "Max Speed"; driven onto the
// beach, the boat is put back on the course once the beach box's "Recover
// Time" has run.
#include "KyAiDriver.h"
#include "KyAppBoatRacer.h"
#include "KyBoatEntity.h"
#include "KyBoatHull.h"
#include "KyInputManager.h"
#include "KyRaceGame.h"
#include "KyRaceInProcess.h"
#include "KyRigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr float kJumpFrame = 1.0f / 30.0f;

// The boat facing `heading` (radians; 0 faces +Y) at rest at (x, y).
void jumpRunPlace(KyBoatEntity& boat, float x, float y, float heading) {
    boat.placeAt(KyVector3(x, y, 0.0f), KyVector3(0.0f, 0.0f, heading), false, false);
}

float jumpRunHorizontalDistance(const KyVector3& a, const KyVector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

TEST(JumpCourseRun, BoatsJumpTheRampTheCurrentCarriesAnIdleBoatAndTheBeachSendsItBack) {
    KyLaunchOptions launch;
    launch.set("Event", "Sample_Jumps");
    KyRaceGame* game = raceInProcessStart(launch, kJumpFrame);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getRacerCount(), 4) << "the player and the event's three opponents";
    KyBoatEntity* player = nullptr;
    std::vector<KyBoatEntity*> ai;
    for (int i = 0; i < game->getRacerCount(); ++i) {
        auto* racer = dynamic_cast<KyAppBoatRacer*>(&game->getRacer(i));
        ASSERT_NE(racer, nullptr);
        if (racer->isHuman())
            player = &racer->getBoat();
        else
            ai.push_back(&racer->getBoat());
    }
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(ai.size(), 3u);
    ASSERT_TRUE(raceInProcessFrames(600, [&] { return game->areLightsOut() && player->race.disableCount == 0; }));

    // Off the line: the ramp's lip stands about 50 m past it, across the grid.
    KyInputManager* input = KyInputManager::instance();
    std::vector<KyBoatEntity*> boats = ai;
    boats.push_back(player);
    std::vector<bool> rampFlag(boats.size(), false), stunted(boats.size(), false);
    std::vector<float> airborne(boats.size(), 0.0f), highest(boats.size(), -100.0f);
    raceInProcessFrames(12 * 30, [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        for (size_t k = 0; k < boats.size(); ++k) {
            KyBoatEntity& b = *boats[k];
            if (b.getHull().rampJump.load()) rampFlag[k] = true;
            airborne[k] = std::max(airborne[k], b.getAirTime());
            highest[k] = std::max(highest[k], b.getModelTransform().getTranslation().z);
            if (b.getDriver()->isStuntRunning()) stunted[k] = true;
        }
        return false;
    });
    for (size_t k = 0; k < boats.size(); ++k) {
        const std::string who = boats[k] == player ? "the player's boat" : "AI boat " + std::to_string(k);
        EXPECT_TRUE(rampFlag[k]) << who << " touched the ramp's top";
        EXPECT_GT(airborne[k], 0.5f) << who << " left the water";
        EXPECT_GT(highest[k], 2.0f) << who << " rose over the lip";
    }
    // With a player racing, each AI boat tries a stunt at its skill's
    // "StuntChance" (50 for these three); the run's fixed seed decides.
    int stunts = 0, scored = 0;
    for (size_t k = 0; k + 1 < boats.size(); ++k) {
        stunts += stunted[k] ? 1 : 0;
        scored += boats[k]->stuntScore > 0 ? 1 : 0;
    }
    EXPECT_GE(stunts, 1) << "an AI boat ran a stunt off the ramp";
    EXPECT_EQ(scored, stunts) << "and landed it for points";
    printf("jump course: %d of 3 AI boats ran a stunt\n", stunts);

    // The current: (-150, 0), pushing along -Y up to 20 m/s. The player's
    // boat, set down in it at rest and left alone, is carried along.
    jumpRunPlace(*player, -150.0f, 20.0f, float(M_PI));
    float fastest = 0.0f, sideways = 0.0f;
    raceInProcessFrames(4 * 30, [&] {
        const btVector3 v = player->getBody().getLinearVelocity();
        fastest = std::max(fastest, float(-v.y()));
        sideways = std::max(sideways, std::fabs(float(v.x())));
        return false;
    });
    EXPECT_GT(fastest, 15.0f) << "the current speeds the idle boat up";
    EXPECT_LT(fastest, 20.0f + 0.5f) << "but no faster than its Max Speed";
    EXPECT_LT(sideways, 1.0f) << "along the course";

    // The beach: a box over x 260 to 340 with a 1.5 s "Recover Time". The
    // boat, driven at it from 20 m short, is put back on the course (the
    // circle of radius 150) once it has been inside that long.
    jumpRunPlace(*player, 240.0f, 0.0f, float(-M_PI / 2));
    int enteredAt = -1, recoveredAt = -1, frame = 0;
    KyVector3 before;
    ASSERT_TRUE(raceInProcessFrames(8 * 30, [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        const KyVector3 at = player->getModelTransform().getTranslation();
        if (enteredAt < 0 && player->isOutOfBounds()) enteredAt = frame;
        if (enteredAt >= 0 && jumpRunHorizontalDistance(at, before) > 30.0f) recoveredAt = frame;
        before = at;
        ++frame;
        return recoveredAt >= 0;
    })) << "the boat on the beach is recovered";
    ASSERT_GE(enteredAt, 0);
    const float outFor = float(recoveredAt - enteredAt) * kJumpFrame;
    EXPECT_GE(outFor, 1.5f - 2 * kJumpFrame) << "not before the Recover Time";
    EXPECT_LE(outFor, 1.5f + 3 * kJumpFrame) << "and right after it";
    const KyVector3 back = player->getModelTransform().getTranslation();
    EXPECT_NEAR(std::hypot(back.x, back.y), 150.0f, 20.0f) << "back in the corridor, at " << back.x << " " << back.y;
    EXPECT_FALSE(raceInProcessFrames(2, [&] { return player->isOutOfBounds(); }));

    raceInProcessStop();
}
