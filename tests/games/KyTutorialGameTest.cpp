// The tutorial driven by its script's events: game and boat pauses held
// once however often asked for and given back at the end, and HUD keys.
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTrackTestSupport.h"
#include "KyTutorialGame.h"

#include <gtest/gtest.h>

namespace {
class TutorialGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        ticks.create();
        util.create();
        game = std::make_unique<KyTutorialGame>(nullptr, &config);
        auto r = std::make_unique<KyTestRacer>("PlacedBoat01");
        boat = r.get();
        game->addRacer(std::move(r));
    }
    void send(const char* name, const char* text = nullptr) {
        KyParams params;
        if (text) params.addString(text);
        events->broadcast(name, params);
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyTickManager> ticks;
    KyScopedComponent<KyGameUtil> util;
    KyGameConfig config;
    std::unique_ptr<KyTutorialGame> game;  // after the event manager: it listens
    KyTestRacer* boat = nullptr;
};
}  // namespace

TEST_F(TutorialGameTest, BeginAnnouncesTheTutorialAndStaysInGame) {
    std::vector<std::string> heard;
    KyEventMap listener;
    listener.registerHandler("OnTutorialLoad", [&](const KyParams&) { heard.push_back("Load"); });
    listener.registerHandler("OnTutorialStart", [&](const KyParams&) { heard.push_back("Start"); });
    game->begin();
    EXPECT_EQ(heard, (std::vector<std::string>{"Load", "Start"}));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(game->tick(0.5f));
    EXPECT_TRUE(game->getStateMachine().isInState("Game"));
    EXPECT_EQ(boat->race.raceTime, 0.0) << "no state runs the timers";
    game->getStateMachine().setCondition("Exit", true);
    EXPECT_FALSE(game->tick(0.5f));
}

TEST_F(TutorialGameTest, TheScriptsFinishGameEndsTheTutorialAndGivesBackItsPauses) {
    game->begin();
    send("PauseTutorialBoats");
    EXPECT_TRUE(game->tick(0.5f));
    send("FinishGame");
    EXPECT_FALSE(game->tick(0.5f)) << "the tutorial ends";
    game->end();
    EXPECT_FALSE(game->areBoatsPaused());
    EXPECT_TRUE(util->isPopupFree());
}

TEST_F(TutorialGameTest, TwoPausesPauseOnceAndOneUnpauseResumes) {
    game->begin();
    send("PauseTutorial");
    send("PauseTutorial");
    EXPECT_TRUE(game->isGamePaused());
    EXPECT_EQ(ticks->getPauseRequestCount(), 1);
    EXPECT_EQ(util->getPauseBlockCount(), 1);
    send("UnpauseTutorial");
    EXPECT_FALSE(game->isGamePaused());
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    EXPECT_EQ(util->getPauseBlockCount(), 0);
    send("UnpauseTutorial");
    EXPECT_EQ(util->getPauseBlockCount(), 0) << "an unpause without a pause does nothing";
}

TEST_F(TutorialGameTest, EndReleasesPausedBoatsAndThePauses) {
    game->begin();
    send("PauseTutorialBoats");
    send("PauseTutorialBoats");
    send("PauseTutorial");
    EXPECT_EQ(boat->race.disableCount, 1);
    EXPECT_EQ(util->getPauseBlockCount(), 2);
    game->end();
    EXPECT_EQ(boat->race.disableCount, 0);
    EXPECT_EQ(util->getPauseBlockCount(), 0);
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    game.reset();
    EXPECT_EQ(util->getPauseBlockCount(), 0) << "given back once";
}

TEST_F(TutorialGameTest, ShowingAKeyNeverLoadedShowsNoHud) {
    game->begin();
    send("LoadTutorialHUD", "HUDs/Missing");
    send("ShowTutorialHUD", "HUDs/Missing");
    EXPECT_EQ(game->getCurrentHud(), nullptr);
    send("ShowTutorialHUD");
    EXPECT_EQ(game->getCurrentHud(), nullptr);
}
