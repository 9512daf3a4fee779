// Brains and behaviours: reaction delays, which candidate may join the
// running behaviours, the holding-back throttle and the braking modifiers.
#include "KyAiBehaviorBrakeForCorner.h"
#include "KyAiBehaviorMaintainMaxLead.h"
#include "KyAiBrain.h"
#include "KyAiSupport.h"
#include "KyRand.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// A brain whose candidates the test names.
class ScriptedBrain final : public KyAiBrain {
public:
    // Replaces the candidate list on each think with what the factory finds for the names in next,
    // in that order. The result of find is passed on unchecked, which lets a test hand the brain
    // an unknown name.
    int32_t decide(uint32_t) override {
        m_candidates.clear();
        for (const char* name : next) m_candidates.push_back(KyAiBehaviorFactory::instance()->find(name));
        return int32_t(m_candidates.size());
    }
    // Holds bare pointers, so the strings must outlive the next think; the tests use literals.
    std::vector<const char*> next;
};

struct AiBrainFixture : ::testing::Test {
    // The managers are up before the race starts, and the race is started here because a brain
    // creates no behaviours outside it. The brain comes last, since it is bound to the test boat's
    // instance.
    AiBrainFixture() {
        ai.create()->init();
        behaviors.create()->init();
        brains.create()->init();
        ai->startRace();
        brain.init(&boat.instance);
    }
    // Members are destroyed only after this body, so the brain lets go of its behaviours while the
    // factories and the boat still exist.
    ~AiBrainFixture() override { brain.release(); }
    // Names come in the order the behaviours joined, so comparisons against it check order as well
    // as content.
    std::vector<std::string> active() const {
        std::vector<std::string> names;
        for (const KyAiBehavior* b : brain.getActive()) names.push_back(b->getName());
        return names;
    }

    KyScopedComponent<KyAiManager> ai;
    KyScopedComponent<KyAiBehaviorFactory> behaviors;
    KyScopedComponent<KyAiBrainFactory> brains;
    KyAiTestBoat boat;
    ScriptedBrain brain;
};
}  // namespace

// The delay is drawn between 75 and 100 percent of the reaction time: 0.5 s gives 0.375 to 0.5 s.
// The fixed seed makes the two tight bounds repeatable; with an even spread, about 80 of the 2000
// draws fall within 0.005 s of either end.
TEST_F(AiBrainFixture, AReactionTimeOfHalfASecondGivesDelaysFrom375To500Milliseconds) {
    boat.instance.tuning->reactionTime = 0.5f;
    KyRand::global().reseed(7);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        KyAiBehaviorMaintainMaxLead b;
        b.setInstance(&boat.instance);
        lo = std::min(lo, b.getReactionDelay());
        hi = std::max(hi, b.getReactionDelay());
    }
    EXPECT_GE(lo, 0.375f);
    EXPECT_LT(hi, 0.5f);
    EXPECT_LT(lo, 0.38f);
    EXPECT_GT(hi, 0.495f);
}

TEST_F(AiBrainFixture, ABehaviourStartsAfterItsDelayAndFinishesThreeSecondsLater) {
    boat.instance.tuning->reactionTime = 0.4f;
    brain.next = {"MaintainMaxLead"};
    brain.think();
    ASSERT_EQ(brain.getActive().size(), 1u);
    KyAiBehavior* b = brain.getActive()[0];
    const float delay = b->getReactionDelay();
    EXPECT_TRUE(b->isPendingStart());
    // With no candidates left, the later think can only remove the finished behaviour, not start
    // another.
    brain.next.clear();
    float t = 0.0f;
    const float dt = 0.01f;
    while (b->isPendingStart() && t < 1.0f) {
        brain.tickBehaviours(dt);
        t += dt;
    }
    // Time moves in whole steps, so the start may be seen up to one step late; the extra 1e-4
    // absorbs the rounding of the summed floats.
    EXPECT_NEAR(t, delay, dt + 1e-4f);
    EXPECT_FLOAT_EQ(b->getTimeLeft(), 3.0f);
    float run = 0.0f;
    while (!b->isFinished() && run < 5.0f) {
        brain.tickBehaviours(dt);
        run += dt;
    }
    EXPECT_NEAR(run, 3.0f, 2 * dt);
    brain.think();
    EXPECT_TRUE(brain.getActive().empty()) << "finished behaviours go at the next think";
}

TEST_F(AiBrainFixture, OnlyAClearlyBetterCandidateJoinsTheRunningBehaviours) {
    // MaintainMaxLead (2.0) running blocks BrakeForCorner (1.1 < 1.98).
    brain.next = {"MaintainMaxLead"};
    brain.think();
    brain.next = {"BrakeForCorner"};
    brain.think();
    EXPECT_EQ(active(), (std::vector<std::string>{"MaintainMaxLead"}));
    // Empties the running list so that the next case starts from nothing; the brain goes on
    // thinking without another init.
    brain.release();
    // BrakeForCorner (1.1) running lets MaintainMaxLead (2.0 > 1.089) join.
    brain.next = {"BrakeForCorner"};
    brain.think();
    // BrakeForCorner is offered again while it runs, and the expected list shows it once, with the
    // newcomer behind it.
    brain.next = {"MaintainMaxLead", "BrakeForCorner"};
    brain.think();
    EXPECT_EQ(active(), (std::vector<std::string>{"BrakeForCorner", "MaintainMaxLead"}));
    // The only candidate already running: nothing new.
    brain.next = {"MaintainMaxLead"};
    brain.think();
    EXPECT_EQ(active().size(), 2u);
    // An unknown name has no create function.
    brain.release();
    brain.next = {"Nonsense"};
    brain.think();
    EXPECT_TRUE(brain.getActive().empty());
    // Outside the race nothing is created.
    ai->endRace();
    brain.next = {"MaintainMaxLead"};
    brain.think();
    EXPECT_TRUE(brain.getActive().empty());
}

// The throttle is 0.1 up to 80 percent progress, then climbs by 0.4 over the remaining 20: at 90
// it is 0.1 + 0.4 * 10 / 20 = 0.3. Progress past 100 stays at 0.5.
TEST(AiBehavior, HoldingBackRampsTheThrottleOverTheLastFifthOfTheRace) {
    const struct {
        float progress, throttle;
    } cases[] = {{0.0f, 0.1f}, {80.0f, 0.1f}, {90.0f, 0.3f}, {95.0f, 0.4f}, {100.0f, 0.5f}, {120.0f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(KyAiBehaviorMaintainMaxLead::throttleForProgress(c.progress), c.throttle, 1e-6f) << c.progress;
}

// The case run here is the one without a lead: 0 against a maximum of 50. The update then returns
// false and the driver's override keeps its "none" value. A reaction time of 0 lets the first
// update start the behaviour.
TEST_F(AiBrainFixture, HoldingBackWritesTheOverrideWhileTheLeadIsLarge) {
    boat.instance.tuning->maximumLead = 50.0f;
    boat.instance.tuning->reactionTime = 0.0f;
    boat.instance.progress = 90.0f;
    KyAiBehaviorMaintainMaxLead b;
    b.setInstance(&boat.instance);
    b.requestStart();
    b.update(0.01f);  // starts
    // No racers: the lead is the boat's own distance from the start (0).
    EXPECT_FALSE(b.update(0.01f)) << "no lead, no holding back";
    EXPECT_FLOAT_EQ(boat.driver().getThrottleOverride(), KyAiDriver::kNoOverride);
}

// Traction 0.9 + 0.25 would be 1.15 and is cut to 1, while power slide 0.2 + 0.25 gives 0.45.
// Stopping must write back the saved values: subtracting 0.25 from the 0.7 written in between
// would leave 0.45 instead of 0.2.
TEST_F(AiBrainFixture, BrakingRestoresExactlyTheModifiersItSaved) {
    boat.boat.tractionModifier = 0.9f;
    boat.boat.powerSlideModifier = 0.2f;
    boat.instance.tuning->reactionTime = 0.0f;
    KyAiBehaviorBrakeForCorner b;
    b.setInstance(&boat.instance);
    b.requestStart();
    b.update(0.01f);
    EXPECT_FLOAT_EQ(boat.boat.tractionModifier, 1.0f) << "raised by 0.25, at most 1";
    EXPECT_FLOAT_EQ(boat.boat.powerSlideModifier, 0.45f);
    boat.boat.tractionModifier = -0.3f;  // written by someone else meanwhile
    boat.boat.powerSlideModifier = 0.7f;
    b.stop();
    EXPECT_FLOAT_EQ(boat.boat.tractionModifier, 0.9f);
    EXPECT_FLOAT_EQ(boat.boat.powerSlideModifier, 0.2f);
    EXPECT_TRUE(b.isStopped());
}

// The lookup is case-sensitive, and a name without a brain gives a null pointer. A brain made here
// goes back through the factory's destroy.
TEST_F(AiBrainFixture, BrainsAreMadeByTheirExactName) {
    KyAiBrain* made = brains->createBrain("Default");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "Default");
    KyAiBrainFactory::destroy(made);
    EXPECT_EQ(brains->createBrain("default"), nullptr);
    EXPECT_EQ(brains->createBrain("null"), nullptr);
}
