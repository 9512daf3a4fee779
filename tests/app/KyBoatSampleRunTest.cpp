// The sample race in the started program, from the content package: its one
// boat is made through the entity factory, placed on the grid and put into
// play on the race's flat water; it floats on the volume of its mass while
// the lights run and, driven at full throttle once they are out, planes
// and gathers speed, its engine sound playing and revving up. Real-time frames, so the test takes about ten seconds.
#include "KyAppBoatRacer.h"
#include "KyAppSampleRace.h"
#include "KyBoatEntity.h"
#include "KyBoatTestDriver.h"
#include "KyGameApp.h"
#include "KyRaceGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {
// Frames of about 1/30 s of real time.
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
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyRaceGame* game = getSampleRaceGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getRacerCount(), 1);
    auto* racer = dynamic_cast<KyAppBoatRacer*>(&game->getRacer(0));
    ASSERT_NE(racer, nullptr);
    KyBoatEntity& boat = racer->getBoat();
    EXPECT_TRUE(boat.isInPlay());
    EXPECT_TRUE(boat.isInWorld());
    EXPECT_TRUE(racer->isHuman());
    EXPECT_TRUE(boat.race.racer);

    ASSERT_TRUE(runFrames(300, [&] { return game->areLightsOut() && boat.race.disableCount == 0; }));
    EXPECT_NEAR(boat.getHull().submergedVolume, 0.5f, 0.03f) << "settled during the lights";
    const float restZ = boat.getModelTransform().getTranslation().z;
    auto* driver = dynamic_cast<KyBoatTestDriver*>(boat.getDriver());
    ASSERT_NE(driver, nullptr);
    driver->setScript({{30.0f, 1.0f, 0.0f, false, false}});
    runFrames(150, [] { return false; });
    EXPECT_GT(boat.getSpeed(), 15.0f);
    EXPECT_GT(boat.getModelTransform().getTranslation().z, restZ + 0.01f) << "planing";
    EXPECT_FALSE(boat.isAnchored());
    EXPECT_TRUE(boat.getEngine().hasSound()) << "the local racer's engine sound plays";
    EXPECT_GT(boat.getEngine().soundRpm, boat.getEngine().getSettings().idleRpm) << "and revs up";
    releaseSystemComponents();
    SDL_Quit();
}
