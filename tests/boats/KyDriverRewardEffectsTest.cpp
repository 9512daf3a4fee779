// The stunt rewards: the entries of a DriverDB set fired as pooled effects,
// kept on the boat while they run, forgotten once they finish, and ended
// together by the next set or a stop.
#include "KyDriverRewardEffects.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPfx.h"
#include "KyPfxManager.h"
#include "KyPfxSystemInstance.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

namespace {
// A parse failure is recorded with EXPECT_TRUE, as ASSERT_TRUE cannot be used in a function that
// returns a value. The test goes on with whatever doc then holds.
KyJsonContainer rewardJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text));
    return doc;
}

// One effect that stops 0.2 s after its start and has no particles.
const char kRewardEffects[] = R"({"ChildNodes": {"Sparkle": {"Type": "KyPfxSystem", "BaseType": "system",
  "Properties": {"Duration": 0.2}}}})";

// The middle entry of "Reward1" names an effect that kRewardEffects does not define, so a start
// leaves two effects, and index 1 of the attached list is the third entry, the one turned by 90
// degrees.
const char kRewardDrivers[] = R"({"Default": {"Pfx": {
  "Reward1": [{"Effect": "Sparkle", "PosOffset": {"X": 0, "Y": 0, "Z": 2}},
              {"Effect": "Nothing"},
              {"Effect": "Sparkle", "RotOffset": {"X": 0, "Y": 0, "Z": 90}}],
  "Reward2": [{"Effect": "Sparkle"}]}}})";

KyMatrix rewardBoatAt(float x) {
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation(KyVector3(x, 0.0f, 0.0f));
    return m;
}
}  // namespace

// Members are destroyed in reverse order, so rewards goes while the manager that its handles refer
// to still exists, and the manager goes before pfx.
struct KyDriverRewardEffectsTest : ::testing::Test {
    void SetUp() override {
        pfx.create();
        ASSERT_TRUE(pfx->init());
        const KyFastContainerData baked(rewardJson(kRewardEffects));
        ASSERT_TRUE(pfx->addEffectGroup("Rewards", baked.getRoot()));
        manager.create();
        ASSERT_TRUE(manager->init());
        drivers = rewardJson(kRewardDrivers);
    }
    // Looks the handle up in the manager on each call, so an effect that is gone gives null and
    // not an old pointer. The index must be below getAttached().size().
    KyPfxSystemInstance* effect(size_t i) const {
        const KyPfxEntity* e = manager->getEntity(rewards.getAttached()[i].handle);
        return e ? e->getSystemInstance() : nullptr;
    }

    KyScopedComponent<KyPfx> pfx;
    KyScopedComponent<KyPfxManager> manager;
    KyJsonContainer drivers;
    KyDriverRewardEffects rewards;
};

TEST_F(KyDriverRewardEffectsTest, EachEntryFiresAnEffectThatRidesOnTheBoatUntilItEnds) {
    rewards.start(drivers, "Reward1", rewardBoatAt(10.0f), KyVector3(5.0f, 0.0f, 0.0f));
    ASSERT_EQ(rewards.getAttached().size(), 2u) << "an entry whose effect cannot be made is skipped";
    ASSERT_NE(effect(0), nullptr);
    EXPECT_EQ(effect(0)->getState(), KyPfxSystemInstance::kRunning);
    EXPECT_EQ(effect(0)->getMatrix().getTranslation(), KyVector3(10.0f, 0.0f, 2.0f)) << "offset, then the boat";
    // A turn of 90 degrees about Z takes the X axis (1, 0, 0) to (0, 1, 0), so row 0 has y = 1.
    EXPECT_NEAR(effect(1)->getMatrix().getRow(0).y, 1.0f, 1e-6f) << "turned by its offset";
    EXPECT_EQ(effect(0)->getLinearVelocity(), KyVector3(5.0f, 0.0f, 0.0f));

    rewards.update(rewardBoatAt(30.0f), KyVector3());
    EXPECT_EQ(effect(0)->getMatrix().getTranslation(), KyVector3(30.0f, 0.0f, 2.0f)) << "it follows the boat";
    // Five ticks of 0.1 s make 0.5 s, well past the 0.2 s duration. The manager alone is ticked
    // here; the attached list is checked after the next update, which drops the finished handles.
    for (int i = 0; i < 5; ++i) manager->tick(0.1f);
    EXPECT_EQ(manager->getActiveCount(), 0) << "finished and back in the pool";
    rewards.update(rewardBoatAt(30.0f), KyVector3());
    EXPECT_TRUE(rewards.getAttached().empty()) << "finished effects are forgotten";
}

TEST_F(KyDriverRewardEffectsTest, ANewSetOrAStopEndsTheRunningOnes) {
    rewards.start(drivers, "Reward1", rewardBoatAt(0.0f), KyVector3());
    // The pointer is taken before the second start, because after it effect(0) is the effect of
    // "Reward2". Its state is then read without a manager tick in between, which shows that start
    // itself ends the old set.
    KyPfxSystemInstance* first = effect(0);
    rewards.start(drivers, "Reward2", rewardBoatAt(0.0f), KyVector3());
    EXPECT_EQ(first->getState(), KyPfxSystemInstance::kIdle) << "the earlier set is ended at once";
    ASSERT_EQ(rewards.getAttached().size(), 1u);
    rewards.stop();
    EXPECT_TRUE(rewards.getAttached().empty());
    // The tick is far shorter than the 0.2 s duration, so the count reaches 0 because of the stop
    // and not because the effect ran out.
    manager->tick(0.01f);
    EXPECT_EQ(manager->getActiveCount(), 0);
    rewards.start(drivers, "Reward9", rewardBoatAt(0.0f), KyVector3());
    EXPECT_TRUE(rewards.getAttached().empty()) << "a set DriverDB does not have";
}
