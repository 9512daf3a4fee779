// Wave entities over the flat course: records from properties and
// transforms, the create / update / destroy cycle against the water
// manager, script plugs, layout bounds and the degenerate inputs mended.
#include "Ky3dLayoutComponent.h"
#include "KyBankedTurnWaveEntity.h"
#include "KyBumpWaveEntity.h"
#include "KyDirectionalFlowWaveEntity.h"
#include "KyDirectionalWaveEntity.h"
#include "KyExpectVecNear.h"
#include "KyInfinitePointWaveEntity.h"
#include "KyScriptComponent.h"
#include "KyWaveEntityTestSupport.h"
#include "KyWhirlpoolWaveEntity.h"

#include <cmath>

namespace {
// Places single wave entities from short JSON texts and compares the record each one hands to the
// water manager with the numbers in the text. place() loads an entity and calls postLoad(), which
// creates the wave of an active entity, while load() stops before that so a test can look at the
// state in between. Later changes go through the transform or the script plugs and are read back
// from the same wave. Time passes only when a test calls water->tick(). The fixture's TearDown
// releases every entity and expects an empty wave list and pool, so each test also checks the
// clean-up.
constexpr const char* kSwell = R"({"Properties": {"Max Height": 0.5, "Speed": 5, "Period": 20},
    "Components": {"KyTransformComponent": {"Properties": {"Scale": {"X": 100, "Y": 200, "Z": 1}}}}})";

// Compares the local bounds, which do not include the transform: a swell scaled to 100 by 200
// still has a box from -0.5 to 0.5 in X and Y.
void waveEntityExpectBounds(const KyWaveEntity* e, const KyVector3& min, const KyVector3& max) {
    const KyAabb& b = e->getLayout()->getLocalBounds();
    expectVecNear(b.min, min, 1e-6f);
    expectVecNear(b.max, max, 1e-6f);
}
}  // namespace

TEST_F(KyWaveEntityTest, DirectionalRecordTakesFrequencyAndWaveNumberFromPeriod) {
    auto* e = place<KyDirectionalWaveEntity>(kSwell);
    auto* wave = static_cast<KyWaterDirectionalWave*>(e->getWave());
    ASSERT_NE(wave, nullptr);
    const KyWaterDirectionalWaveDesc& d = wave->getDesc();
    // Frequency is speed over period, 5 / 20 = 0.25. The wave number is half the Y size over the
    // period, 200 * 0.5 / 20 = 5, so it depends on the transform's scale as well as on the
    // properties.
    EXPECT_FLOAT_EQ(d.frequency, 5.0f / 20.0f);
    EXPECT_FLOAT_EQ(d.waveNumber, 200.0f * 0.5f / 20.0f);
    EXPECT_FLOAT_EQ(d.sizeX, 100.0f);
    EXPECT_FLOAT_EQ(d.sizeY, 200.0f);
    EXPECT_FLOAT_EQ(d.maxHeight, 0.5f);
    // The JSON does not set this ratio, so 0.5 is the entity's default.
    EXPECT_FLOAT_EQ(d.longitudinalDecayRatio, 0.5f);
    EXPECT_EQ(e->getEditMask(), 231u);
    // The Z range is the Max Height of 0.5 in both directions. X and Y are the unit box that the
    // scale stretches.
    waveEntityExpectBounds(e, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    // The course's own swell, built straight through the manager, agrees.
    const KyWaterDirectionalWaveDesc course = KyWaterFlatCourse::swellDesc();
    EXPECT_FLOAT_EQ(course.frequency, d.frequency);
    EXPECT_FLOAT_EQ(course.waveNumber, d.waveNumber);
    water->tick(1.3f);
    EXPECT_NE(heightAt(3.0f, 7.0f), 0.0f);
}

// Frequency and wave number both divide by the period, so zero would give infinity. The record is
// zeroed instead, and the wave then adds neither height nor vertical speed.
TEST_F(KyWaveEntityTest, DirectionalPeriodOfZeroOrLessAddsNothing) {
    for (const char* json : {R"({"Properties": {"Period": 0}})", R"({"Properties": {"Period": -5}})"}) {
        SCOPED_TRACE(json);
        auto* e = place<KyDirectionalWaveEntity>(json);
        const KyWaterDirectionalWaveDesc d = e->makeDesc();
        EXPECT_EQ(d.maxHeight, 0.0f);
        EXPECT_EQ(d.frequency, 0.0f);
        EXPECT_EQ(d.waveNumber, 0.0f);
        water->tick(0.5f);
        KyWaterPhysicsVertex v;
        water->getSurfaceDataAtPoint(v, {0.1f, 0.2f, 0.0f});
        // Exact equality also rejects a NaN, which compares unequal to everything.
        EXPECT_EQ(v.height, 0.0f);
        EXPECT_EQ(v.velocity.z, 0.0f);
        EXPECT_TRUE(KyDirectionalWaveEntity::crestLineOffsets(e->getPeriod(), 0.5f).empty());
        // Ends this entity's wave before the next pass reads the water. TearDown calls
        // preRelease() on the same entity again, so a second call has to be harmless.
        e->preRelease();
    }
}

// Offsets start at 0 and step by period / half while they stay below 1. A period of 150 over 100
// steps by 1.5, which leaves only the 0. The tiny period would need about 1e11 lines and is cut at
// kMaxCrestLines, and a NaN gives none.
TEST_F(KyWaveEntityTest, CrestLinesStepByPeriodAndAlwaysEnd) {
    struct Case {
        float period, half;
        size_t lines;
    } cases[] = {
        {20.0f, 100.0f, 5},  // 0, 0.2, ... 0.8
        {150.0f, 100.0f, 1},  // the centre line only
        {1.0f, 0.0f, 0},      // zero length: no finite step
        {1e-9f, 100.0f, size_t(KyDirectionalWaveEntity::kMaxCrestLines)},
        {std::nanf(""), 100.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        const std::vector<float> s = KyDirectionalWaveEntity::crestLineOffsets(c.period, c.half);
        EXPECT_EQ(s.size(), c.lines);
        for (float v : s) EXPECT_LT(v, 1.0f);
    }
}

// Start and Stop may each come when there is nothing to do: a Stop without a wave is ignored, and
// a second Start does not add a second wave.
TEST_F(KyWaveEntityTest, DirectionalStartStopAndRestart) {
    auto* e = place<KyDirectionalWaveEntity>(R"({"Properties": {"Initially Active": false}})");
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
    waveEntityExpectBounds(e, {-0.5f, -0.5f, -1.0f}, {0.5f, 0.5f, 1.0f});  // set at load regardless

    KyScriptComponent* script = e->getScript();
    script->fire("Stop");  // without a wave: nothing
    script->fire("Start");
    script->fire("Start");
    EXPECT_EQ(water->getWaveCount(), 1);
    auto* first = static_cast<KyWaterDirectionalWave*>(e->getWave());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refCount, 2);  // the entity's and the manager's
    water->tick(2.0f);
    EXPECT_FLOAT_EQ(first->getTime(), 2.0f);

    script->fire("Stop");
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);  // at once, not at the next tick
    EXPECT_EQ(water->getNodePool().getUsedCount(), 0);

    script->fire("Start");
    auto* second = static_cast<KyWaterDirectionalWave*>(e->getWave());
    ASSERT_NE(second, nullptr);
    // A restart is recognised by its time being back at 0. Comparing pointers would prove nothing,
    // because a new wave may get the address of the old one.
    EXPECT_EQ(second->getTime(), 0.0f);
    EXPECT_EQ(water->getWaveCount(), 1);
}

TEST_F(KyWaveEntityTest, MovingRedescribesTheSameWaveWithoutAJumpInTime) {
    auto* e = place<KyDirectionalWaveEntity>(kSwell);
    auto* wave = static_cast<KyWaterDirectionalWave*>(e->getWave());
    water->tick(1.5f);
    e->getTransform()->setLocalPosition({30.0f, -40.0f, 0.0f}, true);
    // The pointer and the count together show that the wave was neither replaced nor doubled,
    // which is why its time can run on from 1.5 s.
    EXPECT_EQ(e->getWave(), wave);
    EXPECT_EQ(water->getWaveCount(), 1);
    expectVecNear(wave->getDesc().position, KyVector3(30.0f, -40.0f, 0.0f), 1e-6f);
    EXPECT_FLOAT_EQ(wave->getTime(), 1.5f);
    e->getTransform()->setLocalScale({50.0f, 80.0f, 1.0f}, true);
    EXPECT_FLOAT_EQ(wave->getDesc().sizeX, 50.0f);
    // The record follows the scale: a Y size of 80 gives 80 * 0.5 / 20 = 2, where 200 gave 5.
    EXPECT_FLOAT_EQ(wave->getDesc().waveNumber, 80.0f * 0.5f / 20.0f);
}

// Percentages become fractions, 25 to 0.25, and degrees become radians, 90 to about 1.5708. The
// conversion must happen exactly once, between the JSON and the record.
TEST_F(KyWaveEntityTest, PercentagesAndAnglesAreHeldInWorkingUnits) {
    auto* flow = place<KyDirectionalFlowWaveEntity>(
        R"({"Properties": {"Longitudinal Decay Ratio %": 50, "Lateral Decay Ratio %": 25}})");
    const KyWaterDirectionalFlowWaveDesc fd = flow->makeDesc();
    EXPECT_FLOAT_EQ(fd.longitudinalDecayRatio, 0.5f);
    EXPECT_FLOAT_EQ(fd.lateralDecayRatio, 0.25f);
    // No speed is given in the JSON, so this is the default of 5 along +Y for an entity that is
    // not rotated.
    expectVecNear(fd.flowVelocity, KyVector3(0.0f, 5.0f, 0.0f), 0.0f);

    auto* bank = place<KyBankedTurnWaveEntity>(R"({"Properties": {"Angular Size": 360}})");
    EXPECT_NEAR(bank->getAngularSize(), 6.2831855f, 1e-5f);
    auto* half = place<KyBankedTurnWaveEntity>(R"({"Properties": {"Angular Size": 90}})");
    EXPECT_NEAR(half->makeDesc().angularSize, 1.5707964f, 1e-6f);
    // "Angular Decay Ratio" is a plain fraction.
    auto* plain = place<KyBankedTurnWaveEntity>(R"({"Properties": {"Angular Decay Ratio": 0.25}})");
    EXPECT_FLOAT_EQ(plain->makeDesc().angularDecayRatio, 0.25f);
}

TEST_F(KyWaveEntityTest, WhirlpoolFollowsOnlyThePosition) {
    auto* e = load<KyWhirlpoolWaveEntity>();
    waveEntityExpectBounds(e, {-20.0f, -20.0f, -10.0f}, {20.0f, 20.0f, 0.0f});  // the constructor's defaults
    // Loads the same entity a second time, which the load() helper cannot do because it makes a
    // new one. The text is kept in the fixture's list, and finishLoad() has to run again for the
    // bounds to take the new radius and depth.
    data.push_back(std::make_unique<KyFastContainerData>(parse(R"({"Properties": {"Outer Radius": 30, "Depth": 4}})")));
    e->load(data.back()->getRoot());
    e->finishLoad(nullptr, 0x811c9dc5u);
    waveEntityExpectBounds(e, {-30.0f, -30.0f, -4.0f}, {30.0f, 30.0f, 0.0f});
    e->postLoad();
    auto* wave = static_cast<KyWaterWhirlpoolWave*>(e->getWave());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(e->getEditMask(), 7u);

    const KyWaterWhirlpoolWaveDesc before = wave->getDesc();
    // One radian about Z and a threefold scale must leave the radii, depth and position exactly as
    // they were.
    e->getTransform()->setWorldPositionRotation({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true);
    e->getTransform()->setLocalScale({3.0f, 3.0f, 3.0f}, true);
    const KyWaterWhirlpoolWaveDesc after = wave->getDesc();
    EXPECT_EQ(after.outerRadius, before.outerRadius);
    EXPECT_EQ(after.innerRadius, before.innerRadius);
    EXPECT_EQ(after.depth, before.depth);
    expectVecNear(after.position, before.position, 0.0f);

    e->getTransform()->setLocalPosition({100.0f, 50.0f, 0.0f}, true);
    expectVecNear(wave->getDesc().position, KyVector3(100.0f, 50.0f, 0.0f), 1e-6f);
    EXPECT_EQ(e->getWave(), wave);
    EXPECT_LT(heightAt(100.0f, 50.0f), -1.0f);
    // The origin is about 112 from the new centre, far outside the outer radius of 30, so the
    // water there is flat again.
    EXPECT_EQ(heightAt(0.0f, 0.0f), 0.0f);
}

// Differs from the whirlpool in following the rotation. The radii stay at their defaults of 20 and
// 10 under a fourfold scale, since the size comes from properties alone.
TEST_F(KyWaveEntityTest, BankedTurnIgnoresScaleAndTurnsWithRotation) {
    auto* e = place<KyBankedTurnWaveEntity>();
    auto* wave = static_cast<KyWaterBankedTurnWave*>(e->getWave());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(e->getEditMask(), 39u);
    waveEntityExpectBounds(e, {-20.0f, -20.0f, 0.0f}, {20.0f, 20.0f, 2.0f});
    e->getTransform()->setLocalScale({4.0f, 4.0f, 4.0f}, true);
    const KyWaterBankedTurnWaveDesc scaled = e->makeDesc();
    EXPECT_FLOAT_EQ(scaled.outerRadius, 20.0f);
    EXPECT_FLOAT_EQ(scaled.innerRadius, 10.0f);
    e->getTransform()->setWorldPositionRotation({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, true);
    EXPECT_NEAR(e->makeDesc().rotationZ, 0.5f, 1e-5f);
}

TEST_F(KyWaveEntityTest, BumpFollowsScaleAfterEveryTransformChange) {
    auto* e = place<KyBumpWaveEntity>(R"({"Properties": {"Max Height": 2, "Lateral Decay Ratio %": 40},
        "Components": {"KyTransformComponent": {"Properties": {"Scale": {"X": 30, "Y": 12, "Z": 1}}}}})");
    ASSERT_NE(e->getWave(), nullptr);
    EXPECT_EQ(e->getEditMask(), 231u);
    waveEntityExpectBounds(e, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 2.0f});
    EXPECT_FLOAT_EQ(e->makeDesc().sizeX, 30.0f);
    EXPECT_FLOAT_EQ(e->makeDesc().lateralDecayRatio, 0.4f);
    EXPECT_GT(heightAt(0.0f, 0.0f), 1.9f);
    // With a Y size of 12 the bump ends 6 from its centre, so 20 lies outside. Scaling Y to 60
    // moves the edge to 30 and brings the same point inside.
    EXPECT_EQ(heightAt(0.0f, 20.0f), 0.0f);
    e->getTransform()->setLocalScale({30.0f, 60.0f, 1.0f}, true);
    EXPECT_GT(heightAt(0.0f, 20.0f), 0.0f);
}

// The position is taken once, in postLoad(), and later moves do not reach the record, unlike the
// other wave entities tested here. load() alone sets the bounds from Range End but creates no
// wave.
TEST_F(KyWaveEntityTest, InfinitePointWaveStaysWhereTheProjectStartedIt) {
    auto* e = load<KyInfinitePointWaveEntity>(R"({"Properties": {"Range End": 30},
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 10, "Y": 20, "Z": 0}}}}})");
    waveEntityExpectBounds(e, {-30.0f, -30.0f, 0.0f}, {30.0f, 30.0f, 0.0f});
    EXPECT_EQ(e->getWave(), nullptr);
    e->postLoad();
    ASSERT_NE(e->getWave(), nullptr);
    expectVecNear(e->getDesc().position, KyVector3(10.0f, 20.0f, 0.0f), 0.0f);
    e->getTransform()->setLocalPosition({-50.0f, 0.0f, 0.0f}, true);
    expectVecNear(e->getDesc().position, KyVector3(10.0f, 20.0f, 0.0f), 0.0f);
    e->preRelease();
    EXPECT_EQ(e->getWave(), nullptr);
    EXPECT_EQ(water->getWaveCount(), 0);
}
