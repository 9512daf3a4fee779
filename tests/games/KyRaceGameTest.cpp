// The race rules with stand-in racers the test places and moves: start
// lights, line crossings and laps, the finish, places, time limits and the
// results, on a square loop whose first gate is the start, finish and lap
// line.
#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFrontEndGameMode.h"
#include "KyGameConfig.h"
#include "KyLensWaterManagerImpl.h"
#include "KyRaceGame.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each tick advances the game by this one fixed step, so expected times follow from counting
// ticks: a lap of five ticks lasts 5/30 s, about 0.167 s.
constexpr float kRaceGameFrame = 1.0f / 30.0f;

// Every test gets a fresh event manager, storage, square course and race game. Racers are added
// first, then start() begins the game, and the test moves them by hand and ticks. Members are
// destroyed in reverse order, so the game goes before the config it points to and the components
// declared above it.
class RaceGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        course.square(200, 40);
        course.registerAll();
        config.lapCount = 3;
    }

    // The racer waits 10 m behind the line, so a first step to {100, 10, 0} crosses it. The game
    // owns the racer; the returned raw pointer is valid only while the game keeps it.
    KyTestRacer* addRacer(const std::string& name, bool human, bool isRacer) {
        auto racer = std::make_unique<KyTestRacer>(name, human);
        racer->moveTo({100, -10, 0});
        racer->race.racer = isRacer;
        KyTestRacer* raw = racer.get();
        game->addRacer(std::move(racer));
        return raw;
    }
    // The lights text is spliced in as the value of "StartLightSequence", so it must be a JSON
    // array; "[]" gives a start without light steps. Constants and time limit are set before
    // begin(). The tests that pass a limit of 0 are never cut off.
    void start(int timeLimit = 0, const char* lights = R"([{"Time": 0, "Event": "Zero"}, {"Time": 1, "Event": "A"}, {"Time": 2, "Event": "B"}, {"Time": 3, "Event": "Start"}])") {
        game->setConstants(parse((std::string(R"({"StartLightSequence": )") + lights + "}").c_str()));
        game->setTimeLimit(timeLimit);
        game->begin();
    }
    // Does not tick at all if the state already holds, and gives up after 2000 frames, about 67 s
    // of game time. A failed ASSERT here leaves only this helper; the test itself runs on.
    void runUntil(const char* state, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !game->getStateMachine().isInState(state); ++i) game->tick(kRaceGameFrame);
        ASSERT_TRUE(game->getStateMachine().isInState(state)) << state;
    }
    // One frame in which the racer moves to p.
    void step(KyTestRacer* r, const KyVector3& p) {
        // The move comes before the tick, so the game sees the racer go from last frame's place to
        // p within this one frame.
        r->moveTo(p);
        game->tick(kRaceGameFrame);
    }
    // Round the loop from behind the line back to just behind it.
    void lap(KyTestRacer* r) {
        // The line is crossed by the first of the five moves, and the last one stops short of it.
        // Each call therefore adds one crossing and leaves the racer placed for the next call.
        for (KyVector3 p : {KyVector3{100, 10, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}, {100, -10, 0}}) step(r, p);
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyTrackCourse course;
    KyGameConfig config;
    std::unique_ptr<KyRaceGame> game = std::make_unique<KyRaceGame>(nullptr, &config);
};
}  // namespace

TEST_F(RaceGameTest, LightsFireOnceEachAfterTimeZeroAndThenTheRaceStarts) {
    std::vector<std::string> heard;
    // The handler is in place before begin(), so no light step can go unheard.
    KyEventMap listener;
    listener.registerHandler("OnStartLightSequence",
                             [&](const KyParams& p) { heard.push_back(KyParams::KyAccessor(p).getString()); });
    addRacer("PlacedBoat01", true, true);
    start();
    runUntil("PreGame");
    // Boats are held by a disable count during the pre-game, which is back to 0 once the race
    // runs.
    EXPECT_EQ(game->getRacer(0).race.disableCount, 1);
    runUntil("Game");
    // "Zero", set for time 0, is not sent; the later steps come once each, in order of time.
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "Start"}));
    EXPECT_TRUE(game->areLightsOut());
    EXPECT_EQ(game->getRacer(0).race.disableCount, 0);
}

// The first crossing only opens lap 1, so three laps need four: after three lap() calls the
// counter stands at 3, and the next crossing takes it to 4, past the lap count.
TEST_F(RaceGameTest, ThreeLapsFinishOnTheFourthCrossingWithTheBestLap) {
    KyTestRacer* r = addRacer("PlacedBoat01", true, true);
    start(0, "[]");
    runUntil("Game");
    for (int i = 0; i < 3; ++i) lap(r);
    EXPECT_EQ(r->race.lap, 3);
    EXPECT_FALSE(r->race.finished);
    // -1 means that no countdown is showing.
    EXPECT_EQ(r->race.countdown, -1);
    step(r, {100, 10, 0});
    EXPECT_TRUE(r->race.finished);
    EXPECT_EQ(r->race.lap, 4);
    EXPECT_EQ(r->finishedCalls, 1);
    EXPECT_NEAR(r->race.bestLapTime, 5 * kRaceGameFrame, 1e-4f);
    // Finishing disables the boat again, as in the pre-game.
    EXPECT_EQ(r->race.disableCount, 1);
    // The finish is noted in one tick and the state changes in the next.
    game->tick(kRaceGameFrame);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]["Name"].asString(), "PlacedBoat01");
    EXPECT_TRUE(results[0]["HasFinished"].asBool());
    EXPECT_EQ(results[0]["Place"].asInt(), 0) << "places from 0";
    EXPECT_NEAR(results[0]["TotalTime"].asFloat(), float(r->race.raceTime), 1e-5f);
    game->end();
    EXPECT_FALSE(course.track->isBuilt());
}

TEST_F(RaceGameTest, APlayersFinishTellsTheLevelAndAnOpponentsDoesNot) {
    std::vector<std::string> heard;
    KyEventMap listener;
    listener.registerHandler("OnGenericEvent",
                             [&](const KyParams& p) { heard.push_back(KyParams::KyAccessor(p).getString()); });
    KyTestRacer* ai = addRacer("OpponentBoat01", false, true);
    KyTestRacer* human = addRacer("PlacedBoat01", true, true);
    start(0, "[]");
    runUntil("Game");
    // finishBoat() is called directly, so the event is tested without driving any laps.
    game->finishBoat(*ai);
    EXPECT_TRUE(heard.empty());
    game->finishBoat(*human);
    game->finishBoat(*human);  // once only
    EXPECT_EQ(heard, (std::vector<std::string>{"PlayerFinished"}));
}

// Drops left from one race, and any still owed, show neither in the menus
// nor in the next race.
TEST_F(RaceGameTest, TheGamesEndAndTheFrontEndLeaveEveryLensDry) {
    KyScopedComponent<KyLensWaterManager> lens(std::in_place);
    auto& impl = static_cast<KyLensWaterManagerImpl&>(*lens.get());
    // Both viewports are marked, in different ways, so a reset that reached only one of them would
    // fail expectDry.
    auto wet = [&] {
        impl.getViewport(1).dropletCount = 12;
        lens->addDroplets(0, 5.5f);
        lens->setSpeed(1, 30.0f);
    };
    auto expectDry = [&](const char* when) {
        for (int v : {0, 1}) {
            EXPECT_EQ(impl.getViewport(v).dropletCount, 0) << when;
            EXPECT_EQ(impl.getViewport(v).spawnDebt, 0.0f) << when;
            EXPECT_EQ(impl.getViewport(v).radialSpread, 0.0f) << when;
        }
    };
    addRacer("PlacedBoat01", true, true);
    start(0, "[]");
    runUntil("Game");
    wet();
    game->end();
    expectDry("after the game's end");

    // The game's end has already dried the lenses, so they are wetted again to test the front
    // end's enter() by itself.
    wet();
    KyFrontEndGameMode frontEnd;
    ASSERT_TRUE(frontEnd.enter());
    expectDry("in the front end");
}

// Only passing between the gate's ends matters, not the direction: going over and straight back
// gives laps 1 and 2.
TEST_F(RaceGameTest, ABackwardCrossingCountsAndMissingTheGateDoesNot) {
    KyTestRacer* r = addRacer("PlacedBoat01", true, true);
    start(0, "[]");
    runUntil("Game");
    step(r, {100, 10, 0});
    EXPECT_EQ(r->race.lap, 1);
    step(r, {100, -10, 0});
    EXPECT_EQ(r->race.lap, 2);
    // Beyond the gate's end (20 m either side of its centre) nothing counts.
    step(r, {130, -10, 0});
    // This move passes the line at x = 130, 30 m from the gate's centre at x = 100, so the lap
    // stays at 2.
    step(r, {130, 10, 0});
    EXPECT_EQ(r->race.lap, 2);
}

// The comparison is called directly on two racers that belong to no game. It weighs dnf and
// finished first, then the lap, then the distance to the end: lap 2 with 500 to go is ahead of lap
// 1 with 10. Equal racers give false, as a sort's comparison must.
TEST_F(RaceGameTest, BaseOrderPutsFinishersFirstAndDnfLast) {
    KyTestRacer a("a"), b("b");
    struct Case {
        bool aFinished, aDnf;
        int aLap;
        float aToEnd;
        bool bFinished, bDnf;
        int bLap;
        float bToEnd;
        bool ahead;
    } cases[] = {
        {true, false, 0, 900, false, false, 3, 10, true},   // finished beats any lap
        {false, true, 0, 0, false, false, 0, 999, false},   // dnf behind one that never started
        {false, false, 0, 999, false, true, 0, 0, true},
        {false, false, 2, 500, false, false, 1, 10, true},  // the higher lap
        {false, false, 1, 10, false, false, 1, 20, true},   // then the shorter way to go
        {false, false, 1, 20, false, false, 1, 20, false},
    };
    for (const Case& k : cases) {
        a.race.finished = k.aFinished;
        a.race.dnf = k.aDnf;
        a.race.lap = k.aLap;
        a.race.distanceToEnd = k.aToEnd;
        b.race.finished = k.bFinished;
        b.race.dnf = k.bDnf;
        b.race.lap = k.bLap;
        b.race.distanceToEnd = k.bToEnd;
        // The pointer difference is the row's index in cases, which names the failing row.
        EXPECT_EQ(KyBaseGame::isAheadOfBase(a, b), k.ahead) << &k - cases;
    }
    // Clears what the last row left behind, so only the race time separates the two finishers;
    // asking both ways round shows that 50 beats 60 and not the reverse.
    a.race = b.race = {};
    a.race.finished = b.race.finished = true;
    a.race.raceTime = 50;
    b.race.raceTime = 60;
    EXPECT_TRUE(KyBaseGame::isAheadOfBase(a, b));
    EXPECT_FALSE(KyBaseGame::isAheadOfBase(b, a));
}

TEST_F(RaceGameTest, TimeLimitCountsDownTheLastTenSecondsThenCutsTheRacersOff) {
    KyTestRacer* r = addRacer("PlacedBoat01", true, true);
    KyTestRacer* o = addRacer("OpponentBoat01", false, false);
    start(90, "[]");
    runUntil("Game");
    step(r, {100, 10, 0});
    // The target is time since the "Game" state was entered, not a further wait. The 1 ms of slack
    // keeps float rounding from costing an extra frame.
    const auto ticks = [&](float seconds) {
        while (game->getStateMachine().getTimeInState() < seconds - 1e-3f) game->tick(kRaceGameFrame);
    };
    // With 10.1 s of the 90 left there is no countdown yet; just past 80 s it reads 10, for the
    // opponent not flagged as a racer too.
    ticks(79.9f);
    EXPECT_EQ(r->race.countdown, -1);
    ticks(80.05f);
    game->tick(kRaceGameFrame);
    EXPECT_EQ(r->race.countdown, 10);
    EXPECT_EQ(o->race.countdown, 10);
    ticks(89.9f);
    EXPECT_FALSE(r->race.dnf);
    ticks(90.05f);
    game->tick(kRaceGameFrame);
    EXPECT_TRUE(r->race.dnf);
    EXPECT_TRUE(o->race.dnf);
    // Being cut off sets finished as well as dnf, so finished alone does not prove that a racer
    // completed the laps; the results tell them apart with HasFinished false.
    EXPECT_TRUE(r->race.finished);
    EXPECT_EQ(r->race.countdown, -1);
    game->tick(kRaceGameFrame);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
    EXPECT_FALSE(KyBaseGame::gameData()["Results"][0]["HasFinished"].asBool());
}

// Only the human is flagged as a racer, so that finish alone moves the game to "PostGame", while
// the opponent can still cross and finish there.
TEST_F(RaceGameTest, PostGameFollowsTheOnlyRacerWhileOpponentsRaceOn) {
    KyTestRacer* o = addRacer("OpponentBoat01", false, false);
    KyTestRacer* r = addRacer("PlacedBoat01", true, true);
    start(0, "[]");
    runUntil("Game");
    step(o, {100, 10, 0});
    step(r, {100, 10, 0});
    // The game reads this config through its pointer during the race, so the change takes effect
    // at once: the backward crossing lifts the lap from 1 to 2, past the new count.
    config.lapCount = 1;  // the next crossing of the line finishes
    step(r, {100, -10, 0});
    ASSERT_TRUE(r->race.finished);
    game->tick(kRaceGameFrame);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
    EXPECT_FALSE(o->race.finished);
    // race.place counts from 1, unlike "Place" in the results, which counts from 0.
    EXPECT_EQ(r->race.place, 1);
    // The opponent still crosses, finishes and shows up in the rebuilt results.
    step(o, {100, -10, 0});
    EXPECT_TRUE(o->race.finished);
    // Results are rebuilt by a tick in "PostGame", so the late finisher appears as finished only
    // after this one.
    game->tick(kRaceGameFrame);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1]["Name"].asString(), "OpponentBoat01");
    EXPECT_TRUE(results[1]["HasFinished"].asBool());
}

TEST_F(RaceGameTest, ResultsCarryEachBoatsPaint) {
    // A stand-in racer with a boat: its own paint, then a skin's over it.
    struct KyPaintedRacer : KyTestRacer {
        using KyTestRacer::KyTestRacer;
        // The results reach a racer's paint through this override; the plain test racer offers no
        // boat.
        KyBoatEntity* getBoatEntity() const override { return boat.get(); }
        std::unique_ptr<KyBoatEntity> boat = std::make_unique<KyBoatEntity>();
    };
    auto owned = std::make_unique<KyPaintedRacer>("PlacedBoat01", true);
    KyPaintedRacer* r = owned.get();
    r->race.racer = true;
    r->boat->decalName = "Star";
    r->boat->decalNumber = 7;
    // The array counts from 0 and the result keys from 1, so paintColors[1] is read back as
    // "Color2" below.
    r->boat->paintColors[1] = KyColor{10, 20, 30, 255};
    r->boat->applyPaint();
    game->addRacer(std::move(owned));
    addRacer("OpponentBoat01", false, false);
    start(0, "[]");
    runUntil("Game");
    // Builds the results directly in mid-race, so nobody has to finish first.
    KyRaceGame::buildRaceResults(*game, KyBaseGame::gameData()["Results"]);
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 2);
    // The entry is picked by name, so the test does not depend on the order of two racers who have
    // not crossed the line; the other entry is then found by comparing addresses.
    const KyJsonContainer& painted = results[0]["Name"].asString() == "PlacedBoat01" ? results[0] : results[1];
    const KyJsonContainer& plain = &painted == &results[0] ? results[1] : results[0];
    EXPECT_EQ(painted["DecalName"].asString(), "Star");
    EXPECT_EQ(painted["DecalNumber"].asInt(), 7);
    KyColor c;
    ASSERT_TRUE(KyDataUtil::getValue(painted["Color2"], c));
    EXPECT_EQ(c, (KyColor{10, 20, 30, 255}));
    ASSERT_TRUE(KyDataUtil::getValue(painted["Color1"], c));
    EXPECT_EQ(c, (KyColor{0, 0, 0, 255})) << "opaque black by default";
    EXPECT_EQ(plain["DecalName"].asString(), "") << "a racer without a boat has no paint";
}
