// Lightning flashes and zaps stepped by hand: triggers that start, restart
// or are ignored, the shape renewals of a flash, the zap queue and the
// zapper plane's speed-up of a slow boat.
#include "KyBoatWorld.h"
#include "KyFastContainerData.h"
#include "KyGameGfxUtil.h"
#include "KyLightningEntity.h"
#include "KyParseJson.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyScriptComponent.h"
#include "KyZapperEffectEntity.h"
#include "KyZapperTriggerEntity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class KyLightningEntityTest : public testing::Test {
protected:
    // A fixed seed makes the random durations and shape seeds the same on each run, whatever test
    // ran before.
    void SetUp() override { KyRand::global().reseed(7); }
    void TearDown() override {
        for (KyEntity* e : m_entities) {
            // preRelease comes before the reference is dropped, while the entity is still whole
            // and the others in the list can still be reached through their pointers or not yet
            // released.
            e->preRelease();
            e->removeRef();
        }
    }
    // Takes an entity through its loading steps in order. The position is set before postLoad, so
    // that step already sees the entity in its place. The fixture keeps the pointer and releases
    // it in TearDown, so tests must not release it themselves.
    template <typename T>
    T* load(const std::string& properties, const KyVector3& at = KyVector3(0, 0, 0)) {
        auto* e = new T();
        // The list's size numbers the names, Entity0, Entity1 and so on, so no two entities of a
        // test share one.
        e->setName("Entity" + std::to_string(m_entities.size()));
        const KyFastContainerData data(parse(("{\"Properties\": {" + properties + "}}").c_str()));
        e->load(data.getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        e->getTransform()->setWorldPosition(at, false);
        e->postLoad();
        m_entities.push_back(e);
        return e;
    }
    // The mast is a second lightning entity used only for its position: the bolt reaches its
    // target through the "Target" reference of the script.
    KyLightningEntity* lightningTo(const KyVector3& target, const std::string& properties = "") {
        auto* bolt = load<KyLightningEntity>(properties);
        auto* mast = load<KyLightningEntity>("", target);
        bolt->getScript()->getRef("Target")->connectTo(mast->getScript());
        return bolt;
    }

private:
    std::vector<KyEntity*> m_entities;
};

TEST_F(KyLightningEntityTest, AFlashLastsItsDurationAndShowsOneShapePerFrameStep) {
    // Equal limits leave the random duration a single value, 0.25 s.
    KyLightningEntity* bolt = lightningTo(KyVector3(0, 0, 20), R"("Min Duration": 0.25, "Max Duration": 0.25)");
    bolt->getScript()->fire("Trigger");
    ASSERT_TRUE(bolt->isRunning());
    EXPECT_EQ(bolt->getTargetPosition(), KyVector3(0, 0, 20));
    EXPECT_FLOAT_EQ(bolt->getRemaining(), 0.25f);
    std::set<int32_t> shapes{bolt->getSeed()};
    int frames = 0;
    // The cap of 100 turns a flash that does not end into a failed check instead of a hang.
    while (bolt->isRunning() && frames < 100) {
        bolt->tickBuild(1.0f / 60.0f);
        ++frames;
        if (bolt->isRunning()) shapes.insert(bolt->getSeed());
    }
    // 0.25 s at 60 steps a second gives 15 shapes, counting the one chosen by the trigger. The set
    // keeps distinct seeds, so a step that repeated a shape would lower the number.
    EXPECT_EQ(shapes.size(), 15u);
    // Taking 1/60 from 0.25 fifteen times can leave a tiny rest through rounding, which costs one
    // more frame.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
}

TEST_F(KyLightningEntityTest, TriggersDuringAFlashOrWithoutATargetDoNothing) {
    KyLightningEntity* bolt = lightningTo(KyVector3(5, 0, 0), R"("Min Duration": 1, "Max Duration": 2)");
    bolt->trigger();
    const float remaining = bolt->getRemaining();
    EXPECT_GE(remaining, 1.0f);
    EXPECT_LE(remaining, 2.0f);
    bolt->tickBuild(0.1f);
    const int32_t seed = bolt->getSeed();
    // Comparing the generator's state shows that an ignored trigger draws no random number, which
    // would shift the later draws of all its users.
    const int32_t state = KyRand::global().getState();
    bolt->trigger();
    EXPECT_FLOAT_EQ(bolt->getRemaining(), remaining - 0.1f) << "the flash is not restarted";
    EXPECT_EQ(bolt->getSeed(), seed);
    EXPECT_EQ(KyRand::global().getState(), state);

    auto* lone = load<KyLightningEntity>("");
    lone->trigger();
    EXPECT_FALSE(lone->isRunning());
}

TEST_F(KyLightningEntityTest, BoltDetailSetsTheSegmentCount) {
    struct Case {
        int32_t detail, segments;
    };
    // The count doubles with each level, 2^(detail - 1): 5 gives 16 and 13 gives 4096. Values
    // outside 1 to 13 are clamped, so 0 gives 1 and 40 gives 4096.
    for (const Case c : {Case{1, 1}, Case{5, 16}, Case{0, 1}, Case{13, 4096}, Case{40, 4096}})
        EXPECT_EQ(KyGameGfxUtil::boltSegments(c.detail), c.segments) << c.detail;
    // One segment keeps the ends: nothing lies between them to displace.
    KyVector3 points[2] = {KyVector3(0, 0, 0), KyVector3(0, 0, 10)};
    KyRand rand(3);
    KyGameGfxUtil::displaceMidpoints(points, 0, 1, 5.0f, rand);
    EXPECT_EQ(points[0], KyVector3(0, 0, 0));
    EXPECT_EQ(points[1], KyVector3(0, 0, 10));
}

TEST_F(KyLightningEntityTest, ZapperIgnoresEntitiesThatAreNoBoats) {
    auto* zapper = load<KyZapperEffectEntity>("");
    auto* other = load<KyLightningEntity>("");
    // Both calls must return without adding a zap: an entity of another type and a null pointer.
    zapper->trigger(other);
    zapper->trigger(nullptr);
    EXPECT_FALSE(zapper->isRunning());
    EXPECT_TRUE(zapper->getZaps().empty());
}

TEST_F(KyLightningEntityTest, ZapperKeepsOneZapPerBoatAndRestartsIt) {
    KyBoatWorld world;
    KyBoatEntity& a = world.addBoat(KyVector3(0, 10, 0));
    KyBoatEntity& b = world.addBoat(KyVector3(20, 10, 0));
    auto* zapper = load<KyZapperEffectEntity>(R"("Duration": 0.5)");
    zapper->trigger(&a);
    // Leaves a with 0.2 s, so the full 0.5 s found below can only come from the restart.
    zapper->tickBuild(0.3f);
    zapper->trigger(&b);
    zapper->trigger(&a);
    ASSERT_EQ(zapper->getZaps().size(), 2u);
    EXPECT_EQ(zapper->getZaps()[0].boat, &a) << "a restarted zap keeps its place";
    EXPECT_FLOAT_EQ(zapper->getZaps()[0].remaining, 0.5f);
    // The zap follows the boat's box centre.
    const KyVector3 centre = a.getTransform()->getWorldTransform().transformPoint(a.getCollisionBox().getCenter());
    // The target is brought up to date by the tick, so it is compared only after one.
    zapper->tickBuild(0.1f);
    EXPECT_NEAR(distance(zapper->getZaps()[0].target, centre), 0.0f, 1e-3f);
    // a's zap expires behind nothing, b's too; both leave from the front.
    for (int i = 0; i < 10 && zapper->isRunning(); ++i) zapper->tickBuild(0.1f);
    EXPECT_FALSE(zapper->isRunning());
    EXPECT_TRUE(zapper->getZaps().empty());
}

TEST_F(KyLightningEntityTest, ExpiredZapsLeaveOnlyFromTheFront) {
    KyBoatWorld world;
    KyBoatEntity& a = world.addBoat(KyVector3(0, 10, 0));
    KyBoatEntity& b = world.addBoat(KyVector3(20, 10, 0));
    auto* zapper = load<KyZapperEffectEntity>(R"("Duration": 0.5)");
    zapper->trigger(&a);
    zapper->tickBuild(0.3f);
    zapper->trigger(&b);
    zapper->tickBuild(0.3f);  // a at -0.1, b at 0.2
    // The run-out zap is still queued after the tick above, so this trigger restarts it in place.
    // Were it appended anew, b would be at the front and would leave once it ran out.
    zapper->trigger(&a);      // a back to 0.5 at the front
    zapper->tickBuild(0.3f);  // a 0.2, b -0.1
    // A tick of zero length gives the queue another chance to drop zaps without ageing them. b has
    // run out but stays, because removal stops at the first live zap.
    zapper->tickBuild(0.0f);
    ASSERT_EQ(zapper->getZaps().size(), 2u) << "b waits behind the live zap of a";
    EXPECT_LT(zapper->getZaps()[1].remaining, 0.0f);
}

TEST(KyZapperTriggerTest, SlowCrossingsAreRaisedToTheZapSpeedAlongTheAxis) {
    struct Case {
        KyVector3 v, expected;
    };
    const KyVector3 y(0, 1, 0);
    const float s = 10.0f;
    // Only the part along the axis counts. In (3, 5, -1) it is 5, between 0 and 10, so it is
    // raised by 5 and x and z stay. A part of 0 or below is left alone: the boat is not pushed
    // through or turned round.
    for (const Case& c : {Case{KyVector3(0, 10, 0), KyVector3(0, 10, 0)},    // at the zap speed
                          Case{KyVector3(3, 5, -1), KyVector3(3, 10, -1)},   // half of it: Y only
                          Case{KyVector3(0, 12, 0), KyVector3(0, 12, 0)},    // faster
                          Case{KyVector3(4, -5, 0), KyVector3(4, -5, 0)},    // against the axis
                          Case{KyVector3(4, 0, 0), KyVector3(4, 0, 0)}})     // along the plane
        EXPECT_EQ(KyZapperTriggerEntity::zappedVelocity(c.v, y, s), c.expected);
}

TEST(KyZapperTriggerTest, ASlowBoatLeavesThePlaneAtTheZapSpeed) {
    KyBoatWorld world;
    KyBoatEntity& boat = world.addBoat(KyVector3(0, 0, 0));
    // Neither loaded nor moved, so its axis is the default one, y. onTrigger is called directly
    // instead of through a physics overlap.
    auto* plane = new KyZapperTriggerEntity();
    plane->setName("Zapper");
    const float s = plane->zapSpeedFactor * boat.getMaxSpeed(true);
    // With a zap speed of 0 both cases would set and expect 0, and the test would prove nothing.
    ASSERT_GT(s, 0.0f);
    struct Case {
        float along, expected;
    };
    for (const Case c : {Case{s, s}, Case{s * 0.5f, s}}) {
        // The sideways speeds 2 and 0.5 are there to show that the zap changes y alone.
        boat.getBody().setLinearVelocity(btVector3(2.0f, c.along, 0.5f));
        plane->onTrigger(&boat, true);
        const btVector3 v = boat.getBody().getLinearVelocity();
        EXPECT_NEAR(v.y(), c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(v.x(), 2.0f);
        EXPECT_FLOAT_EQ(v.z(), 0.5f);
    }
    plane->removeRef();
}

}  // namespace
