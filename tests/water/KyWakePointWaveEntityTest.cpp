// The wave entities that make more than one wave over their life: the
// frozen static wake, the motion-driven wake and the point wave emitter.
#include "Ky3dLayoutComponent.h"
#include "KyExpectVecNear.h"
#include "KyMotionComponent.h"
#include "KyPointWaveEntity.h"
#include "KyScriptComponent.h"
#include "KyStaticWakeWaveEntity.h"
#include "KyWakeWaveEntity.h"
#include "KyWaveEntityTestSupport.h"

#include <cmath>

namespace {
// The transform doubles as the shape of the wake: position is the tail, scale X the range there
// and scale Y the length along Y.
constexpr const char* kStaticWake = R"({"Properties": {"Falloff Time": 3, "Magnitude": 0.5},
    "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 10, "Y": 0, "Z": 0},
        "Scale": {"X": 6, "Y": 40, "Z": 1}}}}})";

// Counts the firings of one output of an entity's script component.
struct KyPlugCounter {
    // Connects a plug of its own to the named output, which must exist on the script. The handler
    // captures this, so a counter must stay where it was built and must not be copied.
    KyPlugCounter(KyScriptComponent* script, const char* output) {
        in = new KyScriptInputPlug("Count", KyScriptPlug::kReturnNone, KyParamDecl());
        in->setHandler([this](const KyParams&) {
            ++count;
            return KyRetVal::none();
        });
        out = script->getPlug(output);
        out->connect(in);
    }
    // Disconnects first, while the plug is still alive, so that no later firing can reach a
    // counter that is gone. The script component therefore has to outlive the counter.
    ~KyPlugCounter() {
        out->disconnect(in);
        in->removeRef();
    }
    // Borrowed from the script component; no reference is taken here.
    KyScriptPlug* out;
    // Created by the counter, which gives up its reference in the destructor.
    KyScriptInputPlug* in;
    int count = 0;
};
}  // namespace

// The wave is made in postLoad, from the transform as it stands then, so moves during loading cost
// nothing. The X of 20 set here replaces the 10 from the data.
TEST_F(KyWaveEntityTest, StaticWakeIsFrozenAndMadeOnlyOncePostLoaded) {
    auto* e = load<KyStaticWakeWaveEntity>(kStaticWake);
    e->getTransform()->setLocalPosition({20.0f, 0.0f, 0.0f}, true);  // still loading
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
    e->postLoad();
    auto* wave = static_cast<KyWaterWakeWave*>(e->getWave());
    ASSERT_NE(wave, nullptr);
    // A factor of zero stops the nodes from ageing, which is what keeps the wake in place for
    // good.
    EXPECT_EQ(wave->timeFactor, 0.0f);
    // Ten seconds, well past the falloff time of 3 s after which an ageing wake would be fading.
    for (int i = 0; i < 20; ++i) water->tick(0.5f);
    EXPECT_EQ(water->getWaveCount(), 1);
    EXPECT_EQ(wave->getTailNode().age, 0.0f);
    // The head is given the full falloff time as its age and the tail zero, so the frozen segment
    // shows a complete fade along its length.
    EXPECT_EQ(wave->getHeadNode().age, 3.0f);
    expectVecNear(wave->getTailNode().position, KyVector3(20.0f, 0.0f, 0.0f), 1e-5f);
    // The tail at (20, 0) plus the length of 40 along Y.
    expectVecNear(wave->getHeadNode().position, KyVector3(20.0f, 40.0f, 0.0f), 1e-4f);
    EXPECT_FLOAT_EQ(wave->getTailNode().range, 6.0f);

    // A move after initialisation replaces the segment.
    e->getTransform()->setLocalPosition({-30.0f, 5.0f, 0.0f}, true);
    // Fetched again, as the earlier segment has been replaced and its pointer must not be used.
    // The count of 1 shows that the old one was removed as well.
    auto* moved = static_cast<KyWaterWakeWave*>(e->getWave());
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(water->getWaveCount(), 1);
    expectVecNear(moved->getTailNode().position, KyVector3(-30.0f, 5.0f, 0.0f), 1e-5f);
}

TEST_F(KyWaveEntityTest, WakeEntityAtRestEmitsEmptyNodesAndStillResegments) {
    auto* e = place<KyWakeWaveEntity>(R"({"Properties": {"Emission Rate": 2, "Min Emission Speed": 1,
        "Max Emission Speed": 3}})");
    KyMotionComponent* motion = e->getMotion();
    motion->transform.setTranslation({5.0f, 6.0f, 0.0f});
    // The 4 lies above the maximum emission speed of 3, so a node that counted vertical speed
    // would come out at full strength and not empty.
    motion->linearVelocity = {0.0f, 0.0f, 4.0f};  // vertical only: no direction
    int segments = 0;
    KyWaterWakeWave* last = nullptr;
    for (int frame = 0; frame < 20; ++frame) {  // 2 s at 0.1 s
        e->onMotionUpdate();
        // The entity does not announce a new segment, so a change of pointer is counted. The
        // update comes before the tick, which makes frame 0 yield the first one.
        if (e->getSegment() != last) {
            ++segments;
            last = e->getSegment();
        }
        water->tick(0.1f);
    }
    ASSERT_NE(last, nullptr);
    const KyWaterWakeWaveParams& head = last->getHeadNode();
    EXPECT_EQ(head.magnitude, 0.0f);
    EXPECT_EQ(head.range, 0.0f);
    EXPECT_EQ(head.falloffTime, 0.0f);
    EXPECT_EQ(head.decayTime, 0.0f);
    // Kept at a minimum even at rest, unlike the other values, which drop to zero.
    EXPECT_EQ(head.speed, KyWakeWaveEntity::kMinSpeed);
    EXPECT_EQ(head.direction.x, 0.0f);
    EXPECT_EQ(head.direction.y, 0.0f);
    // A new segment once the tail is 1 / 2 s old: frames 0, 5, 10 and 15.
    EXPECT_EQ(segments, 4);
    expectVecNear(e->getTransform()->getWorldPosition(), KyVector3(5.0f, 6.0f, 0.0f), 0.0f);
}

TEST_F(KyWaveEntityTest, WakeEntityScalesNodesWithSpeedAndReleasesItsSegmentsWithTheLevel) {
    auto* e = place<KyWakeWaveEntity>(R"({"Properties": {"Min Emission Speed": 2, "Max Emission Speed": 6,
        "Magnitude": 1, "Range": 8}})");
    // Speed 4 lies half way between 2 and 6: (4 - 2) / (6 - 2) = 0.5, which scales both the
    // magnitude of 1 and the range of 8.
    const KyWaterWakeWaveParams half = e->makeNode({0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(half.magnitude, 0.5f);
    EXPECT_FLOAT_EQ(half.range, 4.0f);
    EXPECT_FLOAT_EQ(half.speed, 5.0f);
    EXPECT_FLOAT_EQ(half.direction.y, 1.0f);
    // (30 - 2) / 4 = 7 is limited to 1, and the direction is normalised whatever the speed.
    const KyWaterWakeWaveParams full = e->makeNode({0.0f, 0.0f, 0.0f}, {-30.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(full.magnitude, 1.0f);
    EXPECT_FLOAT_EQ(full.direction.x, -1.0f);

    KyMotionComponent* motion = e->getMotion();
    for (int frame = 0; frame < 25; ++frame) {  // segments from frames 0, 10 and 20
        motion->transform.setTranslation({0.0f, float(frame), 0.0f});
        motion->linearVelocity = {0.0f, 10.0f, 0.0f};
        e->onMotionUpdate();
        water->tick(0.1f);
    }
    EXPECT_GE(water->getWaveCount(), 3);
    // No other entity has waves here, so the two counts must agree. They include older segments
    // that the entity no longer extends but still tracks.
    EXPECT_EQ(e->getLiveSegmentCount(), water->getWaveCount());
    // Release takes out the older segments along with the current one, and their nodes must return
    // to the pool.
    e->preRelease();
    EXPECT_EQ(e->getSegment(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
    EXPECT_EQ(water->getNodePool().getUsedCount(), 0);
}

// Unlike a release, a stopped motion leaves the wake in the water: the entity only drops its own
// reference and the manager lets the segment run out.
TEST_F(KyWaveEntityTest, WakeEntityLetsGoOfItsSegmentWhenTheMotionStops) {
    auto* e = place<KyWakeWaveEntity>();
    e->getMotion()->linearVelocity = {0.0f, 1.0f, 0.0f};
    e->onMotionUpdate();
    KyWaterWakeWave* segment = e->getSegment();
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->refCount, 2);
    e->onMotionDeactivate(nullptr);
    EXPECT_EQ(e->getSegment(), nullptr);
    EXPECT_EQ(segment->refCount, 1);  // the manager's: it fades by itself
    // Limited to 40 ticks, or 10 s, so that a segment that never fades fails the test instead of
    // hanging it. Once the count reaches zero the segment must not be read.
    for (int i = 0; i < 40 && water->getWaveCount() > 0; ++i) water->tick(0.25f);
    EXPECT_EQ(water->getWaveCount(), 0);
}

// Emit is a request that the next tickDecision answers, so two firings within one frame give one
// wave. The queue holds the waves still alive, and each leaves it with one firing of OnExpired.
TEST_F(KyWaveEntityTest, PointWaveEmitsOncePerFrameAndReportsEachExpiry) {
    auto* e = place<KyPointWaveEntity>(R"({"Properties": {"Falloff Time": 1, "Range Start": 1, "Range End": 11}})");
    KyPlugCounter expired(e->getScript(), "OnExpired");
    KyScriptComponent* script = e->getScript();
    const KyAabb& bounds = e->getLayout()->getLocalBounds();
    // The box reaches as far as the largest ring, Range End.
    expectVecNear(bounds.max, KyVector3(11.0f, 11.0f, 0.0f), 0.0f);

    script->fire("Emit");
    script->fire("Emit");
    e->tickDecision(0.1f);
    EXPECT_EQ(e->getEmitQueue().size(), 1u);
    EXPECT_EQ(water->getWaveCount(), 1);
    e->tickDecision(0.1f);  // nothing pending
    EXPECT_EQ(water->getWaveCount(), 1);

    // A second wave from a new place; the first stays where it started.
    e->getTransform()->setLocalPosition({50.0f, 0.0f, 0.0f}, true);
    script->fire("Emit");
    e->tickDecision(0.1f);
    ASSERT_EQ(e->getEmitQueue().size(), 2u);
    EXPECT_EQ(water->getWaveCount(), 2);

    // (11 - 1) / 10 + 1 = 2 s of life each.
    for (int i = 0; i < 30; ++i) water->tick(0.1f);
    // Three seconds have passed, and both waves started at age zero because the water was not
    // ticked between the two emissions.
    EXPECT_EQ(expired.count, 2);
    EXPECT_TRUE(e->getEmitQueue().empty());
    EXPECT_EQ(water->getWaveCount(), 0);
    EXPECT_EQ(water->getNodePool().getUsedCount(), 0);
}

// Expiry means that a wave ran its course. Waves taken out by the release must stay silent, both
// at that moment and later.
TEST_F(KyWaveEntityTest, PointWavesRemovedAtReleaseDoNotReportExpiry) {
    auto* e = place<KyPointWaveEntity>();
    KyPlugCounter expired(e->getScript(), "OnExpired");
    e->getScript()->fire("Emit");
    e->tickDecision(0.0f);
    // Leaves two waves of different ages for the release to deal with.
    water->tick(1.0f);
    e->getScript()->fire("Emit");
    e->tickDecision(0.0f);
    EXPECT_EQ(water->getWaveCount(), 2);
    e->preRelease();
    EXPECT_EQ(water->getWaveCount(), 0);
    // Ten more seconds, in which a callback left behind would still show up in the count.
    for (int i = 0; i < 100; ++i) water->tick(0.1f);
    EXPECT_EQ(expired.count, 0);
}

TEST_F(KyWaveEntityTest, PointWaveEmissionFollowsItsMotion) {
    auto* e = place<KyPointWaveEntity>();
    e->getMotion()->transform.setTranslation({-7.0f, 3.0f, 0.0f});
    // Called by hand, as no physics runs here. It carries the motion's translation over to the
    // entity, and the next emission takes its position from there.
    e->onMotionUpdate();
    e->getScript()->fire("Emit");
    e->tickDecision(0.0f);
    ASSERT_EQ(e->getEmitQueue().size(), 1u);
    expectVecNear(e->getDesc().position, KyVector3(-7.0f, 3.0f, 0.0f), 0.0f);
}
