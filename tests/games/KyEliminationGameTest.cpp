// Elimination rules with stand-in boats parked along the first straight of
// a square loop, so their places stay fixed: the last-placed boat still
// racing goes out at the end of every period until one is left.
#include "KyEliminationGame.h"
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyGameConfig.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Half a second has an exact binary form, so adding it up step after step brings no rounding error
// and a 30 s period ends on a tick.
constexpr float kEliminationGameStep = 0.5f;

// Counts the calls to hide() instead of passing them on to the base class, so a test can tell when
// a boat was taken off the course.
class HidingRacer final : public KyTestRacer {
public:
    using KyTestRacer::KyTestRacer;
    void hide() override { ++hidden; }
    int hidden = 0;
};

// Builds the game without a mode manager: a test adds boats, calls start() and then drives the
// clock itself through runFor() or tick().
class EliminationGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        course.square(200, 40);
        course.registerAll();
        listener.registerHandler("OnDriverWasEliminated", [this](const KyParams&) { ++eliminations; });
    }
    // Boat i sits 10 m further along than boat i - 1, so boat 0 is last.
    void addBoats(int count, int racerIndex) {
        // With four boats the y positions are 10, 20, 30 and 40, so Boat3 leads and Boat0 is last.
        for (int i = 0; i < count; ++i) {
            auto r = std::make_unique<HidingRacer>("Boat" + std::to_string(i), i == racerIndex);
            r->moveTo({100, 10.0f + 10.0f * float(i), 0});
            r->race.racer = i == racerIndex;
            // The raw pointer is taken before the move, because addRacer() takes over the
            // unique_ptr and r is empty afterwards.
            boats.push_back(r.get());
            game->addRacer(std::move(r));
        }
    }
    // Begins, runs the lights and stops in the first frame of "Game" (which
    // already ticked the game once by kEliminationGameStep).
    void start(int eliminationTime) {
        game->setConstants(parse(R"({"StartLightSequence": [{"Time": 1, "Event": "Start"}]})"));
        game->setEliminationTime(eliminationTime);
        game->begin();
        // The bound of 100 ticks, 50 s of game time, makes a start sequence that never ends fail
        // at the assertion below instead of hanging the test.
        for (int i = 0; i < 100 && !game->getStateMachine().isInState("Game"); ++i) game->tick(kEliminationGameStep);
        ASSERT_TRUE(game->getStateMachine().isInState("Game"));
        inGame = kEliminationGameStep;
    }
    // Ticks in whole steps and keeps inGame in line with them. The small tolerance stops a
    // rounding error in the argument from adding a step: 29 s gives 58 ticks and 0 s gives none. A
    // length that is not a multiple of the step is rounded up, so 0.7 s would run for 1.0 s.
    void runFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kEliminationGameStep) {
            game->tick(kEliminationGameStep);
            inGame += kEliminationGameStep;
        }
    }
    // Takes the flags in the order the boats were added, so one comparison checks who is out and
    // who is not.
    std::vector<bool> eliminated() const {
        std::vector<bool> out;
        for (const HidingRacer* b : boats) out.push_back(b->race.eliminated);
        return out;
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyTrackCourse course;
    KyGameConfig config;
    // The game is given the address of config, so config is declared first and outlives it, and a
    // test can still change the configuration after this line.
    std::unique_ptr<KyEliminationGame> game = std::make_unique<KyEliminationGame>(nullptr, &config);
    // Borrowed pointers; the racers belong to the game and are valid as long as it is.
    std::vector<HidingRacer*> boats;
    KyEventMap listener;
    int eliminations = 0;
    // Seconds spent in "Game", counted by start() and runFor(). A direct game->tick() does not add
    // to it.
    float inGame = 0;
};
}  // namespace

TEST_F(EliminationGameTest, FourBoatsGoOutAtThirtySixtyAndNinetySecondsThenTheEventEnds) {
    addBoats(4, 3);
    start(30);
    EXPECT_EQ(boats[0]->race.countdown, 30);  // ceil(29.5)
    EXPECT_EQ(boats[0]->race.boatsRemaining, 4);
    // One step has already run, so this is 30 - 0.5 - 0.5 = 29 s, which stops at 29.5 s, the last
    // tick before the period ends.
    runFor(30 - inGame - kEliminationGameStep);
    EXPECT_EQ(eliminated(), (std::vector<bool>{false, false, false, false})) << "29.5 s";
    // Half a second is left and the countdown is rounded up, so it reads 1 and not 0 while the
    // period still runs.
    EXPECT_EQ(boats[1]->race.countdown, 1);
    runFor(kEliminationGameStep);
    EXPECT_EQ(eliminated(), (std::vector<bool>{true, false, false, false})) << "30 s";
    EXPECT_TRUE(boats[0]->race.finished);
    EXPECT_EQ(boats[0]->race.countdown, 0);
    // The tick that eliminates Boat0 also starts the next period, so the boats still racing
    // already read 30 again while Boat0 stays at 0.
    EXPECT_EQ(boats[1]->race.countdown, 30);
    EXPECT_EQ(boats[1]->race.boatsRemaining, 3);
    EXPECT_EQ(boats[0]->hidden, 0) << "an eliminated boat drives on until the next period ends";
    runFor(30);
    EXPECT_EQ(eliminated(), (std::vector<bool>{true, true, false, false})) << "60 s";
    EXPECT_EQ(boats[0]->hidden, 1);
    EXPECT_EQ(boats[1]->hidden, 0);
    EXPECT_TRUE(game->getStateMachine().isInState("Game"));
    runFor(30);
    EXPECT_EQ(eliminated(), (std::vector<bool>{true, true, true, false})) << "90 s";
    EXPECT_EQ(eliminations, 3);
    // The third elimination leaves one boat, and the same tick marks that survivor as finished
    // too.
    for (const HidingRacer* b : boats) EXPECT_TRUE(b->race.finished) << b->getName();
    // The change of state shows one tick after the last elimination.
    runFor(kEliminationGameStep);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
    // The survivor wins; the boat that stayed in longer ranks higher.
    std::vector<int> places;
    for (const HidingRacer* b : boats) places.push_back(b->race.place);
    EXPECT_EQ(places, (std::vector<int>{4, 3, 2, 1}));
    // The results are listed by place, the winner first, which is the reverse of the order in
    // which the boats were added.
    const KyJsonContainer& results = KyBaseGame::gameData()["Results"];
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0]["Name"].asString(), "Boat3");
    EXPECT_EQ(results[3]["Name"].asString(), "Boat0");
}

TEST_F(EliminationGameTest, AnOvershootIsCarriedIntoTheNextPeriod) {
    addBoats(3, 2);
    start(30);
    runFor(29.5f - inGame);
    ASSERT_NEAR(game->getTimer(), 0.5f, 1e-4f);
    // Ticked directly, since runFor() would round 0.7 s up to two steps. With 0.5 s left the timer
    // passes zero by 0.2 s, and the new period starts at 30 - 0.2 = 29.8 s. Restarting at a full
    // 30 s would let the eliminations drift later with uneven frames.
    game->tick(0.7f);  // 0.2 s past the period's end
    EXPECT_TRUE(boats[0]->race.eliminated);
    EXPECT_NEAR(game->getTimer(), 29.8f, 1e-4f);
    EXPECT_EQ(boats[1]->race.countdown, 30);
}

TEST_F(EliminationGameTest, TheRacersOwnEliminationEndsTheEvent) {
    addBoats(3, 0);  // the racer is last
    start(30);
    runFor(30 - inGame);
    EXPECT_TRUE(boats[0]->race.eliminated);
    // Boats 1 and 2 have not finished, so it is the racer's own exit that ends the event on the
    // next tick, not the number of boats left.
    EXPECT_FALSE(boats[1]->race.finished);
    runFor(kEliminationGameStep);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame")) << "two boats still racing";
}

TEST(EliminationTime, ReadFromTheTracksSheetOrTenSeconds) {
    // The first row names the columns and the rows below are looked up by track name. A fraction
    // is cut off, so 12.7 gives 12. A short row, a string, a null and an unknown track all fall
    // back to 10.
    const KyJsonContainer sheet = parse(R"([["Track", "Elimination Time"], ["A", 30], ["B"], ["C", 12.7],
                                            ["D", "x"], ["E", null]])");
    const struct {
        const char* track;
        int seconds;
    } cases[] = {{"A", 30}, {"B", 10}, {"C", 12}, {"D", 10}, {"E", 10}, {"Missing", 10}};
    for (const auto& c : cases) EXPECT_EQ(KyEliminationGame::readEliminationTime(sheet, c.track), c.seconds) << c.track;
    EXPECT_EQ(KyEliminationGame::readEliminationTime(parse(R"([["Track"], ["A"]])"), "A"), 10) << "no column";
    EXPECT_EQ(KyEliminationGame::readEliminationTime(KyJsonContainer(), "A"), 10) << "no sheet";
}

TEST_F(EliminationGameTest, DevelopmentFinishKeyPutsTheHumanFirstAndFinishesEveryBoat) {
    config.lapCount = 3;
    addBoats(3, 2);  // boats 0 and 1 are AI, boat 2 the human
    start(30);
    // Passed after start(), which sets constants of its own that hold just the light sequence.
    game->setConstants(parse(R"({"PointsTable": [10, 8, 6, 5]})"));
    runFor(5.0f);
    const double before = boats[0]->race.raceTime;
    game->devFinishRace(true);
    // The human moves to first and the others follow in the order they were added, so Boat0 comes
    // second although it was last on the course. Points are read from the table by place: 10 for
    // first, 8 for second, 6 for third.
    const int places[] = {2, 3, 1};
    const int points[] = {8, 6, 10};
    for (int i = 0; i < 3; ++i) {
        const KyRaceRecord& r = boats[size_t(i)]->race;
        SCOPED_TRACE(i);
        EXPECT_EQ(r.place, places[i]);
        EXPECT_EQ(r.points, points[i]);
        EXPECT_TRUE(r.finished);
        EXPECT_TRUE(r.devAssisted);
        EXPECT_EQ(r.lap, 3);
        // Each boat is compared with the time of Boat0 from before the call, so the boats end with
        // the same race time.
        EXPECT_NEAR(r.raceTime, before + 1.0, 1e-9) << "one second more";
        EXPECT_LE(r.bestLapTime, float(r.lapTime));
        EXPECT_EQ(r.stuntScore, 0) << "no criteria in an elimination";
    }
}

TEST_F(EliminationGameTest, DevelopmentFinishKeyWithoutShiftKeepsThePlaces) {
    addBoats(2, 1);
    start(30);
    runFor(2.0f);
    const int32_t first = boats[0]->race.place, second = boats[1]->race.place;
    const double time = boats[0]->race.raceTime;
    game->devFinishRace(false);
    EXPECT_EQ(boats[0]->race.place, first);
    EXPECT_EQ(boats[1]->race.place, second);
    // The extra second belongs to the call with true; here the time stays as it was and the boats
    // are just marked finished.
    EXPECT_DOUBLE_EQ(boats[0]->race.raceTime, time);
    EXPECT_TRUE(boats[0]->race.finished && boats[1]->race.finished);
}
