// Stunt rules with a stand-in boat whose hull and stunt state the test
// sets: the countdown, finishing only on the water and out of a stunt, and
// the place from the event's score targets.
#include "KyGameSetup.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KyStorageManager.h"
#include "KyStuntGame.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Plays the stunt game in half-second ticks with one boat whose hull and stunt flags are set by
// hand. The fixture creates the event and storage managers, registers a square course and hands
// the racer to the game. startGame sets constants and time limit, begins, and ticks until the
// state machine reaches "Game"; the tests then change flags or score and tick again to see the
// effect. The last test calls the place computation directly, without a game.
constexpr float kStuntGameStep = 0.5f;

// The defaults, in the water and out of a stunt, allow a finish, so a test sets only the flag that
// should hold it back.
class JumpingRacer final : public KyTestRacer {
public:
    JumpingRacer() : KyTestRacer("PlacedBoat01") {}
    bool isHullInWater() const override { return inWater; }
    bool isDriverInStunt() const override { return inStunt; }
    bool inWater = true;
    bool inStunt = false;
};

class StuntGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        course.square(200, 40);
        course.registerAll();
        auto r = std::make_unique<JumpingRacer>();
        r->moveTo({100, 10, 0});
        r->race.racer = true;
        // Taken before the move, which empties r. The game owns the racer from then on, so this
        // pointer is good only as long as the game lives.
        boat = r.get();
        game->addRacer(std::move(r));
    }
    void startGame(int limit) {
        game->setConstants(parse(R"({"StartLightSequence": [{"Time": 1, "Event": "Start"}]})"));
        game->setTimeLimit(limit);
        game->begin();
        EXPECT_EQ(boat->race.countdown, limit);
        // The bound of 100 ticks, 50 s of game time, makes a start that never completes fail the
        // assertion below instead of looping forever.
        for (int i = 0; i < 100 && !game->getStateMachine().isInState("Game"); ++i) game->tick(kStuntGameStep);
        ASSERT_TRUE(game->getStateMachine().isInState("Game"));
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyTrackCourse course;
    KyGameConfig config;
    // Declared after the managers, the course and the config, so it is destroyed before them; it
    // was given the address of config.
    std::unique_ptr<KyStuntGame> game = std::make_unique<KyStuntGame>(nullptr, &config);
    JumpingRacer* boat = nullptr;
};
}  // namespace

TEST_F(StuntGameTest, ALimitOfSixtyShowsSixtyAtTheStartAndAJumpFinishesOnLanding) {
    startGame(60);
    EXPECT_EQ(boat->race.countdown, 60) << "the first frame of the game";
    // The countdown shows whole seconds rounded up: 59.5 s left still reads 60, and 59.0 s reads
    // 59.
    game->tick(kStuntGameStep);
    EXPECT_EQ(boat->race.countdown, 60) << "59.5 s left";
    game->tick(kStuntGameStep);
    EXPECT_EQ(boat->race.countdown, 59);
    boat->inWater = false;
    boat->race.stuntScore = 1200;
    // 120 ticks add 60 s to the 1 s already played. The limit has passed, yet the countdown stops
    // at 0 and the race stays open while the boat is in the air.
    for (int i = 0; i < 120; ++i) game->tick(kStuntGameStep);  // through 61 s
    EXPECT_EQ(boat->race.countdown, 0);
    EXPECT_FALSE(boat->race.finished) << "in the air";
    boat->inWater = true;
    boat->inStunt = true;
    game->tick(kStuntGameStep);
    EXPECT_FALSE(boat->race.finished) << "landed, stunt still running";
    boat->inStunt = false;
    game->tick(kStuntGameStep);
    EXPECT_TRUE(boat->race.finished);
    EXPECT_EQ(boat->race.stuntScore, 1200);
    game->tick(kStuntGameStep);
    EXPECT_TRUE(game->getStateMachine().isInState("PostGame"));
}

TEST_F(StuntGameTest, ZeroLimitEndsOnTheFirstFrameOnTheWater) {
    startGame(0);
    game->tick(kStuntGameStep);
    EXPECT_TRUE(boat->race.finished);
}

TEST_F(StuntGameTest, PlaceComesFromTheScaledTargets) {
    KyBaseGame::gameData()["Criteria"] = parse("[1005, 500]");
    startGame(60);
    // 1010 reaches the scaled first target. 1005 equals only the unscaled number and so falls to
    // place 2, which also shows that the place is worked out again on a later tick and can get
    // worse.
    boat->race.stuntScore = 1010;  // 1005 scales to 1010
    game->tick(kStuntGameStep);
    EXPECT_EQ(boat->race.place, 1);
    boat->race.stuntScore = 1005;
    game->tick(kStuntGameStep);
    EXPECT_EQ(boat->race.place, 2);
}

TEST(EventCriteria, StuntPlaceFromTheScore) {
    // Reaching a target exactly is enough: 1000 gives place 1, 999 gives 2. The string "250"
    // counts as a number, and a score below the last of the three targets gives place 4.
    const KyJsonContainer criteria = parse(R"([1000, 500, "250"])");
    const struct {
        int score, place;
    } cases[] = {{1000, 1}, {5000, 1}, {999, 2}, {500, 2}, {250, 3}, {249, 4}, {0, 4}};
    for (const auto& c : cases) EXPECT_EQ(KyGameSetup::computeStuntPlace(criteria, c.score), c.place) << c.score;
}
