// The quick race in the started program, from the content package: the game
// modes reach the action mode, whose race makes the human boat through the
// entity factory, places it on the grid and puts it into play on the sample
// track's flat water; it floats on the volume of its mass while
// the lights run and, driven at full throttle once they are out, planes
// and gathers speed, its engine sound playing and revving up; dropped from
// 3 m it lands with a splash. Frames of 1/30 s, paced at about real time, so
// the test takes about ten seconds.
#include "KyActionGameMode.h"
#include "KyAlAudioSystem.h"
#include "KyAppBoatRacer.h"
#include "KyAudio.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventMap.h"
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyGameApp.h"
#include "KyGameModeManager.h"
#include "KyRaceGame.h"
#include "KyRigidBody.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {
int splashes() {
    KyAlAudioSystem* system = KyAudio::instance()->getSystem();
    KyAlEventInstance* out[4] = {};
    KyAlEventDescription* d = system->getEvent("event:/Water/Splash");
    return d ? system->getInstancesOf(d, out, 4) : -1;
}

// Frames of 1/30 s, paced at about that.
template <typename Done>
bool runFrames(int maxFrames, Done done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!tickGame()) return false;
        if (done()) return true;
        SDL_Delay(33);
    }
    return done();
}
}  // namespace

TEST(BoatSampleRun, TheSampleRaceBoatFloatsAndPlanesAtFullThrottleAfterTheLights) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = std::string(KY_BINARY_DIR) + "/content";
    // Every frame advances the game by 1/30 s, as the program's --fixed-step
    // does: the landing below is the same however loaded the machine is.
    params.physicsFixedStep = 1.0f / 90.0f;
    params.fixedFrameStep = 1.0f / 30.0f;
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyRaceGame* game = nullptr;
    ASSERT_TRUE(runFrames(300, [&] {
        const KyGameModeManager* modes = KyGameModeManager::instance();
        auto* action = modes ? dynamic_cast<KyActionGameMode*>(modes->getCurrentMode()) : nullptr;
        game = action ? dynamic_cast<KyRaceGame*>(action->getGame()) : nullptr;
        return game && game->getRacerCount() > 0;
    })) << "the quick race begins";
    KyAppBoatRacer* racer = nullptr;
    for (int i = 0; i < game->getRacerCount() && !racer; ++i) {
        auto* candidate = dynamic_cast<KyAppBoatRacer*>(&game->getRacer(i));
        if (candidate && candidate->isHuman()) racer = candidate;
    }
    ASSERT_NE(racer, nullptr);
    KyBoatEntity& boat = racer->getBoat();
    EXPECT_TRUE(boat.isInPlay());
    EXPECT_TRUE(boat.isInWorld());
    EXPECT_TRUE(racer->isHuman());
    EXPECT_TRUE(boat.race.racer);

    ASSERT_TRUE(runFrames(300, [&] { return game->areLightsOut() && boat.race.disableCount == 0; }));
    EXPECT_NEAR(boat.getHull().submergedVolume, 0.5f, 0.03f) << "settled during the lights";
    const float restZ = boat.getModelTransform().getTranslation().z;
    ASSERT_NE(dynamic_cast<KyHumanDriver*>(boat.getDriver()), nullptr) << "the player drives";
    const KyBoatManager* boats = KyBoatManager::instance();
    ASSERT_NE(boats, nullptr);
    EXPECT_EQ(boats->getViewportTarget(0), &boat) << "viewport 0 follows the player";
    KyInputManager* input = KyInputManager::instance();
    ASSERT_NE(input, nullptr);
    const KyVector3 start = boat.getModelTransform().getTranslation();
    runFrames(150, [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        return false;
    });
    EXPECT_GT(boat.getSpeed(), 15.0f);
    EXPECT_GT(boat.getModelTransform().getTranslation().z, restZ + 0.01f) << "planing";
    EXPECT_FALSE(boat.isAnchored());
    EXPECT_TRUE(boat.getEngine().hasSound()) << "the local racer's engine sound plays";
    EXPECT_GT(boat.getEngine().soundRpm, boat.getEngine().getSettings().idleRpm) << "and revs up";

    // Positive steering turns right: the course bends towards +X of the bow.
    const KyVector3 right = boat.getModelTransform().getRow(0);
    const KyVector3 before = boat.getModelTransform().getTranslation();
    runFrames(45, [&] {
        input->addAxisInput(0, "Throttle", 1.0f);
        input->addAxisInput(0, "Steering", 1.0f);
        return false;
    });
    const KyVector3 moved = boat.getModelTransform().getTranslation() - before;
    EXPECT_GT(moved.x * right.x + moved.y * right.y, 1.0f) << "turned right";
    (void)start;

    // Dropped from 3 m, the player's boat lands with a splash of the sample bank.
    btTransform lifted = boat.getBody().getWorldTransform();
    lifted.getOrigin().setZ(lifted.getOrigin().z() + 3.0f);
    boat.getBody().setWorldTransform(lifted);
    boat.getBody().setInterpolationWorldTransform(lifted);
    boat.getBody().activate(true);
    EXPECT_TRUE(runFrames(90, [&] { return splashes() > 0; })) << "the landing splashes";

    int pauses = 0;
    KyEventMap listener;
    listener.registerHandler("OnPauseActionGame", [&](const KyParams&) { ++pauses; });
    input->pressButton(0, "Pause");
    runFrames(2, [] { return false; });
    EXPECT_GE(pauses, 1) << "\"Pause\" pauses the race";

    // A split-screen mode hands each player's racer a pad: the driver reads it.
    auto* human = dynamic_cast<KyHumanDriver*>(boat.getDriver());
    racer->setPad(3);
    runFrames(2, [] { return false; });
    EXPECT_EQ(human->getPad(), 3) << "the racer passes its pad to the driver";
    releaseSystemComponents();
    SDL_Quit();
}
