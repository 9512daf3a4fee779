// One split-screen race with stand-in boats parked on the first straight:
// the cut-off once the first racer finishes or the race time limit runs
// out, the post-game delay, points from the table over the base points, and
// the standings.
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KySplitScreenRaceGame.h"
#include "KySplitScreenTeamRaceGame.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Half a second is exact in binary, so adding it up many times brings no rounding error.
constexpr float kSplitScreenRaceGameStep = 0.5f;

class SplitScreenRaceGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        util.create();
        course.square(200, 40);
        course.registerAll();
    }
    // Boat i sits further along than boat i - 1 (boat 0 is last); the
    // humans are the racers.
    void addBoats(const std::vector<bool>& humans) {
        for (size_t i = 0; i < humans.size(); ++i) {
            auto r = std::make_unique<KyTestRacer>("Boat" + std::to_string(i), humans[i]);
            r->moveTo({100, 10.0f + 10.0f * float(i), 0});
            r->race.racer = humans[i];
            // The game takes ownership on the next line; these plain pointers stay usable only
            // while it keeps its racers.
            boats.push_back(r.get());
            game->addRacer(std::move(r));
        }
    }
    void start(const char* game_constants) {
        // The argument is pasted in as the value of "Game", so it must be a complete JSON object.
        game->setConstants(parse((std::string(R"({"StartLightSequence": [{"Time": 1, "Event": "Start"}],
            "PointsTable": [10, 8, 6, 5], "Game": )") + game_constants + "}").c_str()));
        game->begin();
        // Runs the one-second light sequence through to the race. The limit of 100 steps turns a
        // game that never starts into a failed assertion.
        for (int i = 0; i < 100 && !game->getStateMachine().isInState("Game"); ++i) game->tick(kSplitScreenRaceGameStep);
        ASSERT_TRUE(game->getStateMachine().isInState("Game"));
        inGame = kSplitScreenRaceGameStep;
    }
    void runFor(float seconds) {
        // The small tolerance keeps rounding in the requested time from adding a step: 4.5 s gives
        // exactly 9 ticks.
        for (float t = 0; t < seconds - 1e-4f; t += kSplitScreenRaceGameStep) {
            game->tick(kSplitScreenRaceGameStep);
            inGame += kSplitScreenRaceGameStep;
        }
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyGameUtil> util;
    KyTrackCourse course;
    KyGameConfig config;
    std::unique_ptr<KySplitScreenRaceGame> game = std::make_unique<KySplitScreenRaceGame>(nullptr, &config);
    std::vector<KyTestRacer*> boats;
    float inGame = 0;
};
}  // namespace

TEST_F(SplitScreenRaceGameTest, LimitsOf180And20And5StartTheCutOffAt155Seconds) {
    addBoats({true, true});
    start(R"({"TimeLimits": {"Race": 180}, "SplitScreenLoserTimeLimit": 20, "SplitScreenPostGameDelay": 5})");
    // The loser limit and the post-game delay are taken off the race limit, 180 - 20 - 5 = 155, so
    // that the cut-off and the delay still fit inside the 180 s.
    EXPECT_EQ(game->getRaceTimeLimit(), 155);
    runFor(155 - inGame);
    // A countdown of -1 means that none is running.
    EXPECT_EQ(boats[0]->race.countdown, -1) << "154.5 s: nobody has finished";
    runFor(kSplitScreenRaceGameStep);
    EXPECT_EQ(boats[0]->race.countdown, 20) << "155 s: from the full loser limit";
    // After 38 more ticks the display has come down from 20 to 1, and the next tick cuts the boats
    // off. With the tick that started the countdown, that makes 40 ticks, or 20 s.
    runFor(19.0f);
    EXPECT_FALSE(boats[0]->race.finished);
    EXPECT_EQ(boats[0]->race.countdown, 1);
    runFor(kSplitScreenRaceGameStep);
    EXPECT_TRUE(boats[0]->race.dnf);
    // A boat that is cut off counts as finished as well, which is what lets the race end with
    // nobody over the line.
    EXPECT_TRUE(boats[1]->race.finished);
    // Everybody is done: the post-game delay runs out 5 s later.
    runFor(4.5f);
    EXPECT_TRUE(game->getStateMachine().isInState("Game"));
    runFor(kSplitScreenRaceGameStep + kSplitScreenRaceGameStep);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
}

TEST_F(SplitScreenRaceGameTest, TheFirstFinishStartsTheCountdownAndACutOffBoatScoresOnlyItsBase) {
    addBoats({false, true, true});
    start(R"({"TimeLimits": {"Race": 0}, "SplitScreenLoserTimeLimit": 20, "SplitScreenPostGameDelay": 1})");
    // 0 - 20 - 1 = -21: a negative result stands for no limit, so the 10 s run below starts no
    // countdown.
    EXPECT_EQ(game->getRaceTimeLimit(), -21) << "no race limit";
    boats[0]->race.basePoints = 7;
    boats[1]->race.basePoints = 3;
    boats[2]->race.basePoints = 20;
    runFor(10);
    EXPECT_EQ(boats[1]->race.countdown, -1);
    // The boat furthest along finishes, and the next step starts the countdown for the other two,
    // the AI boat included.
    game->finishBoat(*boats[2]);
    runFor(kSplitScreenRaceGameStep);
    EXPECT_EQ(boats[0]->race.countdown, 20) << "shown from its full value";
    EXPECT_EQ(boats[1]->race.countdown, 20);
    runFor(20);
    EXPECT_TRUE(boats[0]->race.dnf);
    EXPECT_TRUE(boats[1]->race.dnf);
    // Two steps cover the 1 s post-game delay before points and ranks are read.
    runFor(2 * kSplitScreenRaceGameStep);
    const int points[3] = {boats[0]->race.points, boats[1]->race.points, boats[2]->race.points};
    // Cut-off boats get nothing from the table: 7 and 3 stay as they were, while the winner's 20
    // becomes 30. The ranks follow these totals, so boat 0 comes second although it was last on
    // the track.
    EXPECT_EQ(points[0], 7);
    EXPECT_EQ(points[1], 3);
    EXPECT_EQ(points[2], 30) << "first: 10 over its 20";
    EXPECT_EQ(boats[2]->race.rank, 1);
    EXPECT_EQ(boats[0]->race.rank, 2);
    EXPECT_EQ(boats[1]->race.rank, 3);
}

TEST(SplitScreenRaceGame, HudNamesCountOnlyHumanBoats) {
    const KyJsonContainer data = parse(R"({"Boats": [{"Properties": {"DriverType": "Human"}},
        {"Properties": {"DriverType": "AI"}}, {"Properties": {"DriverType": "human"}}, {"Properties": {}}]})");
    // Only the exact text "Human" counts. The lower-case spelling, the AI and the boat with no
    // driver type are left out, and data with no boat list gives 0.
    EXPECT_EQ(KySplitScreenRaceGame::countHumans(data), 1);
    EXPECT_EQ(KySplitScreenRaceGame::countHumans(KyJsonContainer()), 0);
    KyGameConfig config;
    KySplitScreenTeamRaceGame team(nullptr, &config);
    EXPECT_STREQ(team.getTypeName(), "KySplitScreenTeamRaceGame");
}
