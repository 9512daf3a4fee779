// The online race game on stand-in boats over the relay's back ends: the
// start lights on the match's network clock, the loser countdown after the
// first finish, remote boats finished only by their players' messages or
// put out when their players leave, the local end of the race and points.
#include <gtest/gtest.h>

#include "../boats/KyBoatWorld.h"
#include "../support/KyFrameManagers.h"
#include "KyBoatManager.h"
#include "KyEventMap.h"
#include "KyGameConfig.h"
#include "KyNetModeRelay.h"
#include "KyNetStandInRacer.h"
#include "KyNetGameRematchUIAction.h"
#include "KyNetRaceGame.h"
#include "KyParams.h"
#include "KyParseJson.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kRaceFrame = 1.0f / 60.0f;

// Player "1" races against "2" and "3" (both admitted peers) on the relay's
// clock; no online mode runs, the test drives the game.
struct NetRace {
    KyFrameManagers frames;
    KyNetModeRelay relay;
    KyGameConfig config;
    std::unique_ptr<KyNetRaceGame> game;
    KyNetStandInRacer *me = nullptr, *two = nullptr, *three = nullptr;

    explicit NetRace(const char* constants) {
        relay.addPlayers(3, 0.0, 0);
        net()->makeCurrent();
        for (const char* id : {"2", "3"}) net()->findPeer(id)->admitted = 1;
        game = std::make_unique<KyNetRaceGame>(nullptr, &config);
        game->setConstants(parse(constants));
        auto add = [&](const char* id, bool remote) {
            auto r = std::make_unique<KyNetStandInRacer>(id, id, remote);
            KyNetStandInRacer* p = r.get();
            r->race.racer = true;
            game->addRacer(std::move(r));
            return p;
        };
        me = add("1", false);
        two = add("2", true);
        three = add("3", true);
        net()->setMatchStartTime(net()->getNetworkTime());
        game->begin();
    }
    KyNetRelayEndpoint* net() { return relay.players[0]->net.get(); }
    // Frames of the relay's clock, player 1's game ticked after each.
    void run(double seconds) {
        for (double t = 0.0; t < seconds; t += kRaceFrame) {
            relay.step(kRaceFrame);
            net()->makeCurrent();
            game->tick(kRaceFrame);
        }
    }
    std::string state() const { return game->getStateMachine().getCurrentState()->name; }
};

}  // namespace

TEST(KyNetRaceGame, TheLightsFollowTheNetworkClockSoALateMachineCatchesUpAtOnce) {
    const char* constants = R"({"StartLightSequence": [{"Time": 1.0, "Event": "Ready"},
                                                        {"Time": 2.0, "Event": "Start"}]})";
    for (const int32_t late : {0, 1500}) {
        SCOPED_TRACE(late);
        NetRace r(constants);
        std::vector<std::pair<std::string, int32_t>> steps;
        KyEventMap listener;
        listener.registerHandler("OnStartLightSequence", [&](const KyParams& p) {
            steps.emplace_back(KyParams::KyAccessor(p).getString(), r.net()->getNetworkTime());
        });
        // This machine reaches the race `late` ms after the agreed start.
        const int32_t start = r.net()->getNetworkTime() + 500 - late;
        r.net()->setMatchStartTime(start);
        r.run(0.2);
        EXPECT_EQ(r.state(), "PreGame");
        EXPECT_GT(r.me->race.disableCount, 0);
        r.run(2.5);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].first, "Ready");
        EXPECT_EQ(steps[1].first, "Start");
        if (late == 0) {
            EXPECT_NEAR(steps[0].second - start, 1000, 17);
            EXPECT_NEAR(steps[1].second - start, 2000, 17);
        } else {
            // The missed step fires in the first frame, the last on time.
            EXPECT_LE(steps[0].second - start, 1500 + 2 * 17);
            EXPECT_NEAR(steps[1].second - start, 2000, 17);
        }
        EXPECT_EQ(r.state(), "Game");
        EXPECT_EQ(r.me->race.disableCount, 0);
        EXPECT_EQ(r.me->race.countdown, -1);
    }
}

TEST(KyNetRaceGame, TheFirstFinishStartsTheLoserCountdownThatPutsOutOnlyLocalBoats) {
    NetRace r(R"({"Game": {"NetGameLoserTimeLimit": 30}, "PointsTable": [10, 8, 6]})");
    r.me->race.basePoints = 5;
    r.two->race.basePoints = 1;
    r.run(0.1);
    ASSERT_EQ(r.state(), "Game");
    // Crossing the line here does not finish a remote boat: its message does.
    // Its race took as long as this one has so far.
    r.two->race.raceTime = r.game->getRaceClock();
    const double winner = r.two->race.raceTime;
    r.two->finishMessage = true;
    r.run(kRaceFrame);
    ASSERT_TRUE(r.two->race.finished);
    EXPECT_FALSE(r.two->race.dnf);
    EXPECT_DOUBLE_EQ(r.two->race.raceTime, winner);
    r.run(kRaceFrame);
    ASSERT_TRUE(r.game->hasFirstFinish());
    const int32_t first = r.game->getFirstFinishTime();
    EXPECT_EQ(r.game->getTimerText(), "0:30");
    EXPECT_EQ(r.me->race.countdown, 30);
    EXPECT_EQ(r.three->race.countdown, 30);

    std::vector<std::string> shown{r.game->getTimerText()};
    while (!r.me->race.finished && r.net()->getNetworkTime() - first < 31000) {
        r.run(kRaceFrame);
        if (shown.back() != r.game->getTimerText()) shown.push_back(r.game->getTimerText());
    }
    EXPECT_EQ(shown.front(), "0:30");
    EXPECT_EQ(shown.back(), "0:01");
    EXPECT_EQ(shown.size(), 30u);
    // Cut off 30 s after the first finish, here; the remote boat still
    // races until its own machine says otherwise.
    EXPECT_TRUE(r.me->race.finished);
    EXPECT_TRUE(r.me->race.dnf);
    EXPECT_NEAR(r.net()->getNetworkTime() - first, 30000, 17);
    EXPECT_FALSE(r.three->race.finished);
    // The local racers are done: the race is over here.
    r.run(kRaceFrame);
    EXPECT_EQ(r.state(), "Results");
    // No points yet while a boat is still racing: its place may change.
    EXPECT_EQ(r.two->race.place, 1);
    EXPECT_EQ(r.two->race.points, 1);
    EXPECT_EQ(r.me->race.points, 5);
    EXPECT_EQ(r.three->race.points, 0);

    // The last remote boat's player leaves: it is out on this machine, and
    // with every boat in, no countdown is shown.
    r.relay.leave("3");
    r.net()->makeCurrent();
    r.run(kRaceFrame);
    EXPECT_TRUE(r.three->race.finished);
    EXPECT_TRUE(r.three->race.dnf);
    r.run(kRaceFrame);
    for (const KyNetStandInRacer* b : {r.me, r.two, r.three}) EXPECT_EQ(b->race.countdown, -1) << b->getName();
    // Every boat in: carried in plus the table's entry of the place, none when out.
    EXPECT_EQ(r.two->race.points, 1 + 10);
    EXPECT_EQ(r.me->race.points, 5);
    EXPECT_EQ(r.three->race.points, 0);
}

// A machine whose race time runs behind the network clock (slow frames)
// keeps its boat racing until its own race time is the limit past the
// winner's: the winner here finished 10 s later on his race clock than this
// machine's clock had reached when his message came.
TEST(KyNetRaceGame, ABoatBehindTheNetworkClockRacesOnUntilItsOwnTimeIsThirtySecondsPastTheWinners) {
    NetRace r(R"({"Game": {"NetGameLoserTimeLimit": 30}, "PointsTable": [10, 8, 6]})");
    r.run(0.1);
    ASSERT_EQ(r.state(), "Game");
    r.two->race.raceTime = r.game->getRaceClock() + 10.0;
    const double winner = r.two->race.raceTime;
    r.two->finishMessage = true;
    r.run(2 * kRaceFrame);
    ASSERT_TRUE(r.game->hasFirstFinish());
    const int32_t first = r.game->getFirstFinishTime();
    EXPECT_EQ(r.game->getTimerText(), "0:40");
    EXPECT_EQ(r.me->race.countdown, 40);
    EXPECT_EQ(r.three->race.countdown, 30) << "a remote boat is cut off by its own machine";
    r.run(35.0);
    EXPECT_FALSE(r.me->race.finished) << "30 s of network time are over, not 30 s past the winner's time";
    while (!r.me->race.finished && r.net()->getNetworkTime() - first < 45000) r.run(kRaceFrame);
    EXPECT_TRUE(r.me->race.dnf);
    EXPECT_NEAR(r.game->getRaceClock(), winner + 30.0, 2 * kRaceFrame);
    EXPECT_NEAR(r.net()->getNetworkTime() - first, 40000, 2 * 17);
}

TEST(KyNetRaceGame, APlayerWhoLeavesOrWasNeverLetInIsShownOut) {
    NetRace r(R"({"Game": {"NetGameLoserTimeLimit": 30}})");
    r.net()->findPeer("3")->admitted = 0;
    r.run(0.1);
    EXPECT_TRUE(r.three->race.finished);
    EXPECT_TRUE(r.three->race.dnf);
    EXPECT_FALSE(r.two->race.finished);
    r.run(1.0);
    r.relay.leave("2");
    r.net()->makeCurrent();
    r.run(kRaceFrame);
    EXPECT_TRUE(r.two->race.finished);
    EXPECT_TRUE(r.two->race.dnf);
    // Boats put out do not start the loser countdown.
    EXPECT_FALSE(r.game->hasFirstFinish());
    EXPECT_FALSE(r.me->race.finished);
    EXPECT_EQ(r.state(), "Game");
}

// The results' rematch action answers its screen's questions: everyone is
// home once every boat in play has finished (and at once without boats),
// and the countdown has started once the local player's boat carries one
// (another player's does not count).
TEST(KyNetRaceGame, TheRematchActionKnowsWhenEveryoneIsHomeAndTheCountdownRuns) {
    EXPECT_TRUE(KyNetGameRematchUIAction::isEveryoneFinished()) << "no boat manager";
    {
        KyBoatWorld world;
        KyScopedComponent<KyBoatManager> boats;
        boats.create();
        EXPECT_TRUE(KyNetGameRematchUIAction::isEveryoneFinished()) << "no boats";
        KyBoatEntity& first = world.addBoat(KyVector3(0, 0, 0.3f));
        KyBoatEntity& second = world.addBoat(KyVector3(10, 0, 0.3f));
        boats->addBoat(&first);
        boats->addBoat(&second);
        first.race.finished = true;
        EXPECT_FALSE(KyNetGameRematchUIAction::isEveryoneFinished()) << "one boat still racing";
        second.race.finished = true;
        EXPECT_TRUE(KyNetGameRematchUIAction::isEveryoneFinished());
        boats->removeBoat(&first);
        boats->removeBoat(&second);
    }

    NetRace race("{}");
    EXPECT_FALSE(KyNetGameRematchUIAction::isRematchCountdownStarted(race.game.get()));
    race.two->race.rematchCountdown = 3;
    EXPECT_FALSE(KyNetGameRematchUIAction::isRematchCountdownStarted(race.game.get())) << "another player's";
    race.me->race.rematchCountdown = 0;
    EXPECT_TRUE(KyNetGameRematchUIAction::isRematchCountdownStarted(race.game.get())) << "0 s left counts";
    EXPECT_FALSE(KyNetGameRematchUIAction::isRematchCountdownStarted(nullptr)) << "no online race";
}
