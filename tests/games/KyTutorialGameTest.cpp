// The tutorial driven by its script's events: game and boat pauses held
// once however often asked for and given back at the end, HUD keys, and an
// end that is the script's, not a line of the course.
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyStorageManager.h"
#include "KyTickManager.h"
#include "KyTrackTestSupport.h"
#include "KyTutorialGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Runs a tutorial with one human boat on the services it needs and no course. Tests drive it as a
// script would, by broadcasting events, and read the effects from the pause counters of the tick
// manager and the game utility. The game is built in SetUp but not begun, so that a test can
// attach listeners first.
class TutorialGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        ticks.create();
        util.create();
        game = std::make_unique<KyTutorialGame>(nullptr, &config);
        auto r = std::make_unique<KyTestRacer>("PlacedBoat01");
        // The raw pointer is taken before ownership moves to the game, so boat is valid only while
        // the game lives.
        boat = r.get();
        game->addRacer(std::move(r));
    }
    // The effects are checked straight after this returns, without a tick in between. A null text
    // sends the event with no parameters at all, which is not the same as an empty string.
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
    // Members are destroyed in reverse order, so the game also goes before the config it was given
    // by pointer.
    std::unique_ptr<KyTutorialGame> game;  // after the event manager: it listens
    KyTestRacer* boat = nullptr;
};
}  // namespace

TEST_F(TutorialGameTest, BeginAnnouncesTheTutorialAndStaysInGame) {
    std::vector<std::string> heard;
    KyEventMap listener;
    // The handlers must be in place before begin(), which sends both events itself.
    listener.registerHandler("OnTutorialLoad", [&](const KyParams&) { heard.push_back("Load"); });
    listener.registerHandler("OnTutorialStart", [&](const KyParams&) { heard.push_back("Start"); });
    game->begin();
    EXPECT_EQ(heard, (std::vector<std::string>{"Load", "Start"}));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(game->tick(0.5f));
    EXPECT_TRUE(game->getStateMachine().isInState("Game"));
    EXPECT_EQ(boat->race.raceTime, 0.0) << "no state runs the timers";
    // A tick returns true while the tutorial goes on. Setting the "Exit" condition makes the next
    // tick return false.
    game->getStateMachine().setCondition("Exit", true);
    EXPECT_FALSE(game->tick(0.5f));
}

TEST_F(TutorialGameTest, TheScriptsFinishGameEndsTheTutorialAndGivesBackItsPauses) {
    game->begin();
    send("PauseTutorialBoats");
    EXPECT_TRUE(game->tick(0.5f));
    send("FinishGame");
    EXPECT_FALSE(game->tick(0.5f)) << "the tutorial ends";
    // The false tick only reports the end. The test calls end() before it checks that the boats
    // are released, although the script never sent an unpause.
    game->end();
    EXPECT_FALSE(game->areBoatsPaused());
    EXPECT_TRUE(util->isPopupFree());
}

TEST_F(TutorialGameTest, TwoPausesPauseOnceAndOneUnpauseResumes) {
    game->begin();
    send("PauseTutorial");
    send("PauseTutorial");
    EXPECT_TRUE(game->isGamePaused());
    // The pause is a held state and not a count of events: the second event adds no request, so
    // one unpause is enough to bring both counters back to 0.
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
    // Pausing the boats and pausing the game each hold a block of their own, so the four counts of
    // the two kinds of pause come to one block each, 2 in all. The boat itself is disabled once,
    // although its event came twice.
    EXPECT_EQ(util->getPauseBlockCount(), 2);
    game->end();
    EXPECT_EQ(boat->race.disableCount, 0);
    EXPECT_EQ(util->getPauseBlockCount(), 0);
    EXPECT_EQ(ticks->getPauseRequestCount(), 0);
    // Destroying the game after end() must not give the blocks back a second time. Only util is
    // read from here on, since boat went with the game.
    game.reset();
    EXPECT_EQ(util->getPauseBlockCount(), 0) << "given back once";
}

TEST_F(TutorialGameTest, ShowingAKeyNeverLoadedShowsNoHud) {
    game->begin();
    send("LoadTutorialHUD", "HUDs/Missing");
    send("ShowTutorialHUD", "HUDs/Missing");
    // Showing a key that did not load leaves the current HUD null, and so does the event without a
    // key, so readers of getCurrentHud() must allow for null.
    EXPECT_EQ(game->getCurrentHud(), nullptr);
    send("ShowTutorialHUD");
    EXPECT_EQ(game->getCurrentHud(), nullptr);
}

// The tutorial's lap count is 0 (as its set-up leaves it): the player's boat
// and the opponent cross the lap line of a loop again and again, or the
// finish gate of a course from start to finish, and neither finishes; their
// laps still count and the script's pauses still hold and release them.
TEST_F(TutorialGameTest, NoLineOfTheCourseFinishesABoat) {
    struct Case {
        const char* name;
        bool loop;
        KyVector3 from;
        std::vector<KyVector3> path;
        int32_t laps;
    };
    // The gates of the 200 m square stand at (100, 0), (0, 100), (-100, 0) and (0, -100). A round
    // starts from (100, -10), just short of the lap line, crosses it with the first step and stops
    // just short of it again, so three rounds cross it three times.
    const std::vector<KyVector3> round = {{100, 10, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}, {100, -10, 0}};
    std::vector<KyVector3> threeRounds;
    for (int i = 0; i < 3; ++i) threeRounds.insert(threeRounds.end(), round.begin(), round.end());
    const Case cases[] = {
        {"three times over the lap line", true, {100, -10, 0}, threeRounds, 3},
        {"past the finish gate", false, {0, -10, 0}, {{0, 50, 0}, {0, 150, 0}, {0, 250, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyTrackCourse course;
        if (c.loop) {
            course.square(200, 40);
        } else {
            course.add({0, 0, 0}, {0, 1, 0}, 40, R"({"Start": true})");
            course.add({0, 100, 0}, {0, 1, 0}, 40, R"({"CheckPoint": true})");
            course.add({0, 200, 0}, {0, 1, 0}, 40, R"({"Finish": true})");
            // The gate past the finish closes a sector from y = 200 to 300, so the last position
            // of the path, y = 250, still lies on the course.
            course.add({0, 300, 0}, {0, 1, 0}, 40);
            course.chain(false);
        }
        course.registerAll();
        KyGameConfig tutorial;
        tutorial.resetForTutorial();
        // The whole case rests on a lap count of 0, so it is checked before the game is made.
        ASSERT_EQ(tutorial.lapCount, 0);
        KyTutorialGame g(nullptr, &tutorial);
        std::vector<KyTestRacer*> racers;
        // One racer is human and one is not, since the rule has to hold for both kinds of driver.
        for (bool human : {true, false}) {
            auto r = std::make_unique<KyTestRacer>(human ? "PlacedBoat01" : "OpponentBoat01", human);
            r->moveTo(c.from);
            racers.push_back(r.get());
            g.addRacer(std::move(r));
        }
        g.begin();
        for (const KyVector3& p : c.path) {
            // Both racers are moved before the tick, so the game sees each step of the path as one
            // change of position.
            for (KyTestRacer* r : racers) r->moveTo(p);
            ASSERT_TRUE(g.tick(0.5f));
        }
        for (KyTestRacer* r : racers) {
            EXPECT_FALSE(r->race.finished) << r->getName();
            EXPECT_EQ(r->finishedCalls, 0) << r->getName();
            // Laps are still counted although nobody finishes: 3 on the loop and 0 on the open
            // course.
            EXPECT_EQ(r->race.lap, c.laps) << r->getName();
        }
        // Start, CheckPoint and Finish carry the indices 1, 2 and 3, so 3 shows that the boat did
        // reach the finish gate and that the check for not finishing means something.
        if (!c.loop) EXPECT_EQ(racers[0]->getCheckpointIndex(), 3) << "the finish gate passed";
        send("PauseTutorialBoats");
        EXPECT_EQ(racers[0]->race.disableCount, 1);
        send("UnpauseTutorialBoats");
        EXPECT_EQ(racers[0]->race.disableCount, 0) << "the boat answers its driver again";
        send("FinishGame");
        EXPECT_FALSE(g.tick(0.5f)) << "the script ends the tutorial";
        g.end();
    }
}
