// The AI instance and manager: the tuning read from the sheets, speed
// limits, the finishing-time target, sector tracking, stuck boats and the
// chase of nearby humans.
#include "KyAiBrain.h"
#include "KyAiSupport.h"
#include "KyBoatTestDriver.h"
#include "KyParseJson.h"
#include "KyRacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
const char* kSheet = R"([
    ["Name", "Personality", "Brain", "Skill"],
    ["Default", "Calm", "Default", 1],
    ["Opp1", "Calm", "Default", 2.7],
    ["Opp2", "Missing", "null", 0],
    ["Opp3", "Calm", "Default", 4.6e9],
    ["Opp4", "Calm", "Default", 1e300]
])";
const char* kPersonalities = R"({"Calm": {"ReactionTime": 0.25, "MaximumLead": 80,
    "Performance": {"Acceleration": 0.1, "TopSpeed": 0.2, "Traction": 0.3, "PowerSlide": 0.4}}})";

struct AiManagerFixture : ::testing::Test {
    AiManagerFixture() {
        ai.create()->init();
        behaviors.create()->init();
        brains.create()->init();
    }
    KyScopedComponent<KyAiManager> ai;
    KyScopedComponent<KyAiBehaviorFactory> behaviors;
    KyScopedComponent<KyAiBrainFactory> brains;
};

// A racer in the manager's list that is one of the test's boats.
class BoatRacer final : public KyTestRacer {
public:
    BoatRacer(KyBoatEntity& boat, bool human) : KyTestRacer(boat.getName(), human), m_boat(boat) {}
    KyBoatEntity* getBoatEntity() const override { return &m_boat; }

private:
    KyBoatEntity& m_boat;
};
}  // namespace

TEST(AiTuning, RowsArePickedByNameAndAnUnknownNameReadsTheHeaderRow) {
    const KyJsonContainer sheet = parse(kSheet), db = parse(kPersonalities);
    struct Case {
        const char* name;
        const char* brain;
        const char* personality;
        int32_t skill;
        float reaction, lead;
        bool performance;
    } cases[] = {
        {"", "Default", "Calm", 1, 0.25f, 80.0f, true},  // empty: "Default"
        {"Opp1", "Default", "Calm", 2, 0.25f, 80.0f, true},  // a float skill is truncated
        {"Opp2", "null", "Missing", 0, 0.5f, 0.0f, false},
        {"Opp3", "Default", "Calm", INT32_MAX, 0.25f, 80.0f, true},  // beyond int: held at its end
        {"Opp4", "Default", "Calm", 1, 0.25f, 80.0f, true},          // not a finite float: skill kept
        {"Nobody", "Brain", "Personality", 1, 0.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        KyAiTuningVariables t;
        t.load(c.name, sheet, db);
        EXPECT_EQ(t.brainName, c.brain) << c.name;
        EXPECT_EQ(t.personalityName, c.personality) << c.name;
        EXPECT_EQ(t.skill, c.skill) << c.name;
        EXPECT_FLOAT_EQ(t.reactionTime, c.reaction) << c.name;
        EXPECT_FLOAT_EQ(t.maximumLead, c.lead) << c.name;
        EXPECT_EQ(t.hasPerformance, c.performance) << c.name;
        EXPECT_FLOAT_EQ(t.throttleDownFrequency, 5.0f) << c.name;
    }
}

TEST_F(AiManagerFixture, AnInstanceGetsItsBrainByNameAndThePersonalityPerformance) {
    KyAiTestBoat known, unknown;
    known.instance.tuning->load("Opp1", parse(kSheet), parse(kPersonalities));
    KyAiInstance a;
    a.tuning = std::move(known.instance.tuning);
    a.init(&known.driver(), &known.boat, nullptr);
    ASSERT_NE(a.brain, nullptr);
    EXPECT_EQ(a.brain->getName(), "Default");
    EXPECT_FLOAT_EQ(known.boat.topSpeedModifier, 0.2f);
    EXPECT_FLOAT_EQ(known.boat.powerSlideModifier, 0.4f);
    EXPECT_EQ(known.driver().getAiInstance(), &a);

    KyAiInstance b;
    b.tuning = std::make_unique<KyAiTuningVariables>();
    b.tuning->load("Nobody", parse(kSheet), parse(kPersonalities));
    unknown.boat.topSpeedModifier = 0.05f;
    b.init(&unknown.driver(), &unknown.boat, nullptr);
    EXPECT_EQ(b.brain, nullptr) << "no brain is called \"Brain\"";
    EXPECT_FLOAT_EQ(unknown.boat.topSpeedModifier, 0.05f) << "no personality, modifiers untouched";
}

TEST(AiInstance, ASpeedLimitInMphCapsTheBoatsTopSpeed) {
    KyAiTestBoat b({}, 30.0f);
    b.instance.setLimits(0.0f, 60.0f);
    EXPECT_NEAR(b.instance.speedLimit, 26.8224f, 1e-4f);
    EXPECT_NEAR(b.instance.targetSpeed, 26.8224f, 1e-4f);
    b.instance.setLimits(0.0f, 0.0f);
    EXPECT_NEAR(b.instance.speedLimit, 30.0f, 1e-4f);
    b.instance.setLimits(0.0f, 100.0f);
    EXPECT_NEAR(b.instance.speedLimit, 30.0f, 1e-4f) << "a limit above the top speed keeps it";
}

TEST_F(AiManagerFixture, ALateBoatSpeedsUpToMeetItsFinishingTime) {
    KyTrackCourse c;
    c.add({0, 0, 0}, {0, 1, 0}, 20, R"({"Start": true})");
    c.add({0, 1000, 0}, {0, 1, 0}, 20);
    c.add({0, 1010, 0}, {0, 1, 0}, 20);
    c.chain(false);
    c.registerAll();
    c.track->buildGraph(1);
    ASSERT_EQ(c.track->getSectorCount(), 2);
    KyTrackSector* s0 = c.track->getSector(0);
    ai->setTrackEnds(s0, c.track->getSector(1));
    KyAiTestBoat b({}, 30.0f);
    b.instance.setLimits(120.0f, 0.0f);
    b.instance.averageSpeed = 40.0f;
    struct Case {
        float clock, expected;
    } cases[] = {
        {100.0f, 50.0f},     // 1000 m at 40 m/s arrives at 125 s: 1000 / 20
        {60.0f, 30.0f},      // arrives at 85 s: on time, the limit holds
        {110.0f, 89.408f},   // 1000 / 10 = 100 m/s, capped at 200 mph
        {98.0f, 45.4545f},   // 1000 / 22
        {121.0f, 89.408f},   // past the target: flat out
    };
    for (const Case& k : cases) {
        ai->setRaceClock(k.clock);
        EXPECT_NEAR(b.instance.computeTargetSpeed(s0, {0, 0, 0}, {0, 0, 0}), k.expected, 1e-3f) << k.clock;
    }
    b.instance.setLimits(0.0f, 0.0f);
    EXPECT_NEAR(b.instance.computeTargetSpeed(s0, {0, 0, 0}, {0, 0, 0}), 30.0f, 1e-4f) << "no target";
}

TEST_F(AiManagerFixture, ANoseCrossingItsSectorsEndAdvancesThePlanOnce) {
    KyTrackCourse c;
    for (int i = 0; i < 5; ++i) c.add({0, float(i) * 50, 0}, {0, 1, 0}, 20, i == 0 ? R"({"Start": true})" : "{}");
    c.chain(false);
    c.registerAll();
    c.track->buildGraph(1);
    auto b = std::make_unique<KyAiTestBoat>(KyVector3{0, 40, 0});
    KyAiInstance* inst = new KyAiInstance();
    inst->tuning = std::move(b->instance.tuning);
    inst->init(&b->driver(), &b->boat, nullptr);
    ai->addInstance(std::unique_ptr<KyAiInstance>(inst));
    ai->beginGame({});
    ASSERT_EQ(inst->sector, c.track->getSector(0));
    ai->startRace();
    // The nose is 2 m ahead of the boat: at y 47.5 it is short of the end
    // plane at 50, at y 48.5 past it.
    b->moveTo({0, 47.5f, 0});
    ai->tick(1.0f / 30.0f);
    EXPECT_EQ(inst->sector, c.track->getSector(0));
    b->moveTo({0, 48.5f, 0});
    ai->tick(1.0f / 30.0f);
    EXPECT_EQ(inst->sector, c.track->getSector(1));
    EXPECT_EQ(b->driver().getPlan().getSector(0), c.track->getSector(1));
    b->moveTo({0, 49.0f, 0});
    ai->tick(1.0f / 30.0f);
    EXPECT_EQ(b->driver().getPlan().getSector(0), c.track->getSector(1)) << "only once";
    ai->endGame();
}

TEST_F(AiManagerFixture, EachNearbyHumanGetsTheNearestFreeSkilledAiForFiveSeconds) {
    // Humans at x 0 and x 10; AI boats at distances that make A the nearest
    // to both, B the next one for the second human, C too far, D unskilled.
    KyBoatEntity h1, h2;
    h1.setName("H1");
    h2.setName("H2");
    for (KyBoatEntity* h : {&h1, &h2}) h->setDriver(std::make_unique<KyBoatTestDriver>(*h));
    h1.setModelTransform(kyFacing({0, 0, 0}, {0, 1, 0}));
    h2.setModelTransform(kyFacing({10, 0, 0}, {0, 1, 0}));
    struct Spec {
        const char* name;
        KyVector3 at;
        int32_t skill;
    } specs[] = {{"A", {5, 3, 0}, 1}, {"B", {12, 8, 0}, 2}, {"C", {40, 0, 0}, 1}, {"D", {9, 1, 0}, 0}};
    std::vector<std::unique_ptr<KyAiTestBoat>> boats;
    std::vector<KyAiInstance*> inst;
    for (const Spec& s : specs) {
        boats.push_back(std::make_unique<KyAiTestBoat>(s.at, 30.0f, s.skill, s.name));
        auto* i = new KyAiInstance();
        i->tuning = std::move(boats.back()->instance.tuning);
        i->init(&boats.back()->driver(), &boats.back()->boat, nullptr);
        ai->addInstance(std::unique_ptr<KyAiInstance>(i));
        inst.push_back(i);
    }
    BoatRacer r1(h1, true), r2(h2, true);
    ai->beginGame({&r1, &r2});
    ai->startRace();
    const float dt = 0.5f;
    ai->tick(dt);
    EXPECT_EQ(inst[0]->chaseTarget, &h1);
    EXPECT_EQ(inst[1]->chaseTarget, &h2);
    EXPECT_EQ(inst[2]->chaseTarget, nullptr);
    EXPECT_EQ(inst[3]->chaseTarget, nullptr);
    EXPECT_EQ(boats[0]->driver().getChaseTarget(), &h1);
    EXPECT_FLOAT_EQ(inst[0]->chaseTime, 5.0f);
    for (int i = 0; i < 9; ++i) ai->tick(dt);
    EXPECT_EQ(inst[0]->chaseTarget, &h1) << "4.5 s later the chase still runs";
    ai->tick(dt);
    // Both chases ran out. H1 comes first: A just dropped it, B still
    // chases H2, C is too far and D has no skill, so nobody takes H1. Then
    // H2: B just dropped it and A, free again, is the nearest.
    EXPECT_EQ(inst[0]->chaseTarget, &h2);
    EXPECT_EQ(inst[1]->chaseTarget, nullptr);
    EXPECT_EQ(boats[0]->driver().getChaseTarget(), &h2);
    EXPECT_EQ(boats[1]->driver().getChaseTarget(), nullptr);
    ai->endGame();
}
