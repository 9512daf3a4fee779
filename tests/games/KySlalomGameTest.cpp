// Slalom rules with gates built in code across the first straight of a
// square loop (x = 100, heading +Y), and a stand-in boat the test moves
// through them: sides, misses, counting once, the lighting sequence and the
// place from the event's targets.
#include "KyGameSetup.h"
#include "KyEventManager.h"
#include "KyGameConfig.h"
#include "KySlalomGame.h"
#include "KySlalomGateEntity.h"
#include "KyStorageManager.h"
#include "KyTrackTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr float kSlalomGameFrame = 1.0f / 30.0f;

class SlalomGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.create();
        storage.create();
        course.square(200, 40);
        course.registerAll();
    }
    void TearDown() override {
        game.reset();
        for (KySlalomGateEntity* g : gates) g->removeRef();
    }
    // Gates at y = 20, 40, 60, ... on x = 100, facing +Y, chained in order.
    void addGates(const std::vector<const char*>& properties) {
        for (size_t i = 0; i < properties.size(); ++i) {
            auto* g = new KySlalomGateEntity();
            const KyFastContainerData data(parse((std::string("{\"Properties\": ") + properties[i] + "}").c_str()));
            g->load(data.getRoot());
            g->getTransform()->setWorldTransform(kyFacing({100, 20.0f * float(i + 1), 0}, {0, 1, 0}), false);
            gates.push_back(g);
        }
        for (size_t i = 0; i + 1 < gates.size(); ++i)
            gates[i]->getScript()->getRef("NextGate")->connectTo(gates[i + 1]->getScript());
        // Registered in reverse, as a level may list them; the game orders them.
        for (auto it = gates.rbegin(); it != gates.rend(); ++it) (*it)->onPostLoad();
    }
    void start() {
        auto r = std::make_unique<KyTestRacer>("PlacedBoat01");
        r->moveTo({100, 5, 0});
        r->race.racer = true;
        boat = r.get();
        game->addRacer(std::move(r));
        game->setSoundPlayer([this](const char* name) { sounds.push_back(name); });
        game->begin();
    }
    // One frame in which the boat moves to p.
    void step(const KyVector3& p) {
        boat->moveTo(p);
        game->updateGates(kSlalomGameFrame);
    }

    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyTrackCourse course;
    KyGameConfig config;
    std::unique_ptr<KySlalomGame> game = std::make_unique<KySlalomGame>(nullptr, &config);
    std::vector<KySlalomGateEntity*> gates;
    KyTestRacer* boat = nullptr;
    std::vector<std::string> sounds;
};
}  // namespace

TEST_F(SlalomGameTest, AWrongSideAndTheLineItselfEachCountOneMiss) {
    game->setConstants(parse(R"({"Games": {"Slalom": {"CrossedSfx": "Crossed", "MissedSfx": "Missed"}}})"));
    addGates({R"({})", R"({"Is Left Hand Gate": true})", R"({})"});
    start();
    EXPECT_EQ(boat->race.gatesLeft, 3);
    EXPECT_EQ(boat->race.lastGate, -1);
    step({95, 19, 0});
    EXPECT_EQ(boat->race.gatesLeft, 3) << "not yet at the gate's plane";
    step({95, 21, 0});  // left of a right-hand gate
    EXPECT_EQ(boat->race.gatesMissed, 1);
    EXPECT_EQ(boat->race.lastGate, 0);
    step({100, 41, 0});  // exactly on the left-hand gate's line
    EXPECT_EQ(boat->race.gatesMissed, 2);
    EXPECT_EQ(boat->race.lastGate, 1);
    step({105, 61, 0});  // right of a right-hand gate
    EXPECT_EQ(boat->race.gatesMissed, 2);
    EXPECT_EQ(boat->race.gatesLeft, 0);
    EXPECT_EQ(boat->race.lastGate, 2);
    for (const KySlalomGateEntity* g : gates) EXPECT_FALSE(g->isActive()) << "each is darkened once dealt with";
    EXPECT_EQ(sounds, (std::vector<std::string>{"Missed", "Missed", "Crossed"}));
}

TEST_F(SlalomGameTest, DrivingBackThroughACountedGateChangesNothing) {
    addGates({R"({})", R"({})"});
    start();
    step({105, 21, 0});
    ASSERT_EQ(boat->race.gatesLeft, 1);
    // Back behind gate 0 and through it again on the wrong side: gate 1 is
    // the target now and has not been reached.
    step({95, 15, 0});
    step({95, 25, 0});
    EXPECT_EQ(boat->race.gatesLeft, 1);
    EXPECT_EQ(boat->race.gatesMissed, 0);
    step({105, 41, 0});
    ASSERT_EQ(boat->race.gatesLeft, 0);
    // The last gate stays the target once every gate is counted.
    step({95, 35, 0});
    step({95, 45, 0});
    EXPECT_EQ(boat->race.gatesLeft, 0);
    EXPECT_EQ(boat->race.gatesMissed, 0);
    EXPECT_EQ(boat->race.lastGate, 1);
}

TEST_F(SlalomGameTest, LookaheadThreeLightsGatesHalfASecondApartInThePreGame) {
    addGates({R"({"Gate Lookahead": 3})", R"({"Gate Lookahead": 3})", R"({"Gate Lookahead": 3})", R"({})"});
    game->setConstants(parse(R"({"StartLightSequence": [{"Time": 3, "Event": "Start"}]})"));
    start();
    std::vector<float> litAt(gates.size(), -1.0f);
    float preGame = 0.0f;
    for (int i = 0; i < 300 && !game->getStateMachine().isInState("Game"); ++i) {
        game->tick(kSlalomGameFrame);
        if (!game->getStateMachine().isInState("PreGame")) continue;
        preGame += kSlalomGameFrame;
        for (size_t g = 0; g < gates.size(); ++g)
            if (litAt[g] < 0 && gates[g]->isActive()) litAt[g] = preGame;
    }
    ASSERT_GT(litAt[0], 0.0f);
    EXPECT_GT(litAt[0], 0.499f);
    EXPECT_LT(litAt[0], 0.6f);
    for (size_t g = 1; g < 3; ++g) {
        EXPECT_GT(litAt[g] - litAt[g - 1], 0.499f) << g;
        EXPECT_LT(litAt[g] - litAt[g - 1], 0.6f) << g;
    }
    EXPECT_LT(litAt[3], 0.0f) << "beyond the lookahead";
}

TEST_F(SlalomGameTest, NoGatesLeavesGatesLeftAtZeroAndPlacesOnTime) {
    config.lapCount = 1;
    KyBaseGame::gameData()["Criteria"] = parse("[60, 90]");
    game->setConstants(parse(R"({"StartLightSequence": [{"Time": 1, "Event": "Start"}]})"));
    start();
    EXPECT_EQ(boat->race.gatesLeft, 0);
    for (int i = 0; i < 100 && !game->getStateMachine().isInState("Game"); ++i) game->tick(0.5f);
    for (int i = 0; i < 140; ++i) game->tick(0.5f);  // 70.5 s
    EXPECT_EQ(boat->race.place, 2);
    EXPECT_EQ(boat->race.gatesLeft, 0);
}

TEST(EventCriteria, SlalomPlaceFromTimeAndMisses) {
    const KyJsonContainer criteria = parse("[60, 90.4, 120]");
    const struct {
        int misses;
        double time;
        int place;
    } cases[] = {{0, 59.99, 1}, {0, 60.004, 1}, {0, 60.01, 2}, {1, 50, 2}, {0, 90.0, 2},
                 {0, 90.5, 3}, {2, 10, 3}, {3, 10, 4}, {0, 121, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(KyGameSetup::computeSlalomPlace(criteria, c.misses, c.time), c.place)
            << c.misses << " misses, " << c.time << " s";
    EXPECT_EQ(KyGameSetup::computeSlalomPlace(KyJsonContainer(), 0, 1.0), 1) << "no targets";
}
