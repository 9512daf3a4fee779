/*
 * Moves a target entity along keyframe paths and checks its position, rotation, velocity and the
 * events fired on the way. Paths are written as JSON with the keys as child entities, loaded
 * through the path() helper and stepped by hand with tick(). A tick shows the current time first
 * and adds its dt afterwards, so tests often follow a real step with tick(0) to see the result.
 * The last test wires a boat, a path, a trigger box and a probe purely from project data.
 */
#include "KySceneTestSupport.h"

#include "KyExpectVecNear.h"
#include "KyHash.h"

#include <cmath>
#include <sstream>

namespace {

// One key of a path; the rotation is about Z alone, in degrees.
struct KeySpec {
    float time;
    KyVector3 position;
    float rotationZDegrees = 0.0f;
};

// Writes the keys as a "ChildEntities" array, named K0, K1 and so on in the order given, which
// need not be the order of time. An empty list gives "[]", a path without keys.
std::string keyframesJson(const std::vector<KeySpec>& keys) {
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeySpec& k = keys[i];
        s << (i ? "," : "") << R"({"type":"KyKeyframeEntity","name":"K)" << i << R"(","data":{"Properties":{"Time":)"
          << k.time << R"(},"Components":{"KyTransformComponent":{"Properties":{"Position":{"X":)" << k.position.x
          << R"(,"Y":)" << k.position.y << R"(,"Z":)" << k.position.z << R"(},"Rotation":{"X":0,"Y":0,"Z":)"
          << k.rotationZDegrees << "}}}}}}";
    }
    s << "]";
    return s.str();
}

// Holds one target to move and one probe that logs path events, both new for each test.
class KyKeyframeMotionTest : public KySceneTest {
protected:
    void SetUp() override {
        KySceneTest::SetUp();
        target = make<KyTransformEntity>("KyTransformEntity", "Target");
        probe = make<KyTestProbe>("KyTestProbe", "Probe");
    }

    // `props` is the inside of the "Properties" object.
    KyKeyframeMotionEntity* path(const std::string& props, const std::vector<KeySpec>& keys) {
        std::string data = R"({"Properties":{)" + props + R"(},"ChildEntities":)" + keyframesJson(keys) + "}";
        // The entity is made first and postLoad() is called by hand below, once "Entity" is
        // connected. With "Initially Active" the path is already running when the helper returns,
        // so its target must be known by then.
        auto* m = make<KyKeyframeMotionEntity>("KyKeyframeMotionEntity", "Path", data, false);
        m->getScript()->getRef("Entity")->connectTo(target->getComponent<KyScriptComponent>());
        m->postLoad();
        // The probe is attached after postLoad(), so only later events are logged: "A" for
        // deactivation, "B" for done, "C" for a loop.
        probe->listen(m, "OnDeactivated", "A");
        probe->listen(m, "OnDone", "B");
        probe->listen(m, "OnLoop", "C");
        return m;
    }
    KyVector3 position() const { return target->getTransform()->getWorldPosition(); }
    static void expectNear(const KyVector3& a, const KyVector3& b, float eps = 1e-3f) { expectVecNear(a, b, eps); }

    KyTransformEntity* target = nullptr;
    KyTestProbe* probe = nullptr;
};

TEST_F(KyKeyframeMotionTest, KeysAreSortedAndShiftedToStartAtZero) {
    // Sorted by time the keys are 2, 3 and 5; taking off the earliest gives 0, 1 and 3. Each
    // position moves with its key, so the key first in time brings x = 1 to the front.
    auto* m = path(R"("Curve Type":"Linear")", {{5, {3, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}});
    ASSERT_EQ(m->getKeys().size(), 3);
    EXPECT_FLOAT_EQ(m->getKeys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(m->getKeys()[1].time, 1.0f);
    EXPECT_FLOAT_EQ(m->getKeys()[2].time, 3.0f);
    EXPECT_FLOAT_EQ(m->getKeys()[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(m->getDuration(), 3.0f);
}

TEST_F(KyKeyframeMotionTest, NonLoopingPathEndsOnLastKeyThenDeactivatesAndIsDone) {
    auto* m = path(R"("Curve Type":"Linear","Ease In/Out":false,"Initially Active":true)",
                   {{0, {0, 0, 0}}, {1, {10, 0, 0}}});
    ASSERT_TRUE(m->isActive());
    m->tick(0.5f);  // the first frame shows time 0, whatever dt is
    expectNear(position(), {0, 0, 0});
    expectNear(target->getMotion()->linearVelocity, {10, 0, 0}, 0.05f);
    m->tick(0.5f);
    expectNear(position(), {5, 0, 0});
    EXPECT_TRUE(probe->calls.empty());
    // The clock reached 1 after the second tick, so this one shows the last key exactly and then
    // ends the path. Deactivation is reported before done, and the target is free again
    // afterwards.
    m->tick(0.5f);
    expectNear(position(), {10, 0, 0});
    EXPECT_FALSE(m->isActive());
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(target->getMotion()->getActiveMotion(), nullptr);
}

TEST_F(KyKeyframeMotionTest, LoopingPathWrapsThenFiresOnLoop) {
    auto* m = path(R"("Curve Type":"Linear","Ease In/Out":false,"Loop":true,"Initially Active":true)",
                   {{0, {0, 0, 0}}, {2, {20, 0, 0}}});
    KyVector3 atLoop;
    // Reads the position inside the "OnLoop" call, to prove that the target has already been moved
    // to the wrapped time by then.
    probe->onCall = [&](const std::string& plug) {
        if (plug == "C") atLoop = position();
    };
    m->tick(2.5f);
    EXPECT_TRUE(probe->calls.empty());
    // The path lasts 2, so 2.5 wraps to 0.5 and x is 20 * 0.5 / 2 = 5.
    m->tick(0.0f);  // time 2.5 becomes 0.5
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"C"}));
    expectNear(atLoop, {5, 0, 0});
    EXPECT_NEAR(m->getTime(), 0.5f, 1e-5f);
    EXPECT_TRUE(m->isActive());
}

TEST_F(KyKeyframeMotionTest, EaseInOutOnLinearStartsAtRest) {
    // "Ease In/Out" is not given and is on by default. The path covers 20 units in 2 seconds, a
    // mean speed of 10, so the eased middle runs at 15.
    auto* m = path(R"("Curve Type":"Linear","Initially Active":true)", {{0, {0, 0, 0}}, {2, {20, 0, 0}}});
    m->tick(1.0f);
    expectNear(target->getMotion()->linearVelocity, {0, 0, 0}, 1e-3f);
    m->tick(0.0f);  // the middle: eased speed 1.5 x the mean speed
    expectNear(position(), {10, 0, 0});
    EXPECT_NEAR(target->getMotion()->linearVelocity.x, 15.0f, 0.1f);
}

TEST_F(KyKeyframeMotionTest, AffectPositionFalseKeepsThePositionOnly) {
    moveTo(target, {7, 7, 7});
    auto* m = path(R"("Curve Type":"Linear","Ease In/Out":false,"Affect Position":false,"Initially Active":true)",
                   {{0, {0, 0, 0}, 0}, {1, {10, 0, 0}, 90}});
    m->tick(0.5f);
    m->tick(0.0f);
    expectNear(position(), {7, 7, 7});
    // The tolerance is 0: a path that leaves the position alone must also report no linear
    // velocity at all, although its keys are 10 units apart.
    expectNear(target->getMotion()->linearVelocity, {0, 0, 0}, 0.0f);
    // Halfway between 0 and 90 degrees about Z.
    KyVector3 x = target->getTransform()->getWorldTransform().getRow(0);
    // Both components are 0.7071 in size at 45 degrees; fabs keeps the check free of the sense of
    // rotation.
    EXPECT_NEAR(std::fabs(x.x), 0.70710677f, 1e-3f);
    EXPECT_NEAR(std::fabs(x.y), 0.70710677f, 1e-3f);
}

TEST_F(KyKeyframeMotionTest, CubicEulerTurnsTheShortWayAcrossHalfATurn) {
    // From 170 to -170 degrees is 20 degrees through 180, or 340 the other way through 0. The
    // middle tells them apart, with x = -1 against +1.
    auto* m = path(R"("Curve Type":"Cubic Euler","Initially Active":true)",
                   {{0, {0, 0, 0}, 170}, {1, {0, 0, 0}, -170}});
    ASSERT_TRUE(m->getEulerCurve().isBuilt());
    m->tick(0.5f);
    m->tick(0.0f);
    KyVector3 x = target->getTransform()->getWorldTransform().getRow(0);
    EXPECT_NEAR(x.x, -1.0f, 1e-3f);  // 180 degrees, not 0
    // The short way takes about 0.35 rad/s on average and stays below 1 even with easing, while
    // the long way would need about 5.9.
    EXPECT_LT(target->getMotion()->angularVelocity.length(), 1.0f);
}

TEST_F(KyKeyframeMotionTest, CubicLoopWithoutEaseUsesTheAverageEndSlope) {
    auto* m = path(R"("Curve Type":"Cubic","Ease In/Out":false,"Loop":true)",
                   {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 10, 0}}});
    const KyCubicPosSpline& c = m->getPositionCurve();
    ASSERT_TRUE(c.isBuilt());
    KyVector3 p, start, end;
    // Reads the velocity at the start of the first segment and at the end of the last. Their mean
    // slopes are (10, 0, 0) and (0, 10, 0), and both ends must use the average (5, 5, 0), so that
    // speed does not jump where the loop closes.
    c.evaluatePositionAndVelocity(0, 1, 0.0f, 1.0f, p, start);
    c.evaluatePositionAndVelocity(1, 2, 2.0f, 1.0f, p, end);
    expectNear(start, {5, 5, 0}, 1e-3f);
    expectNear(end, {5, 5, 0}, 1e-3f);
}

TEST_F(KyKeyframeMotionTest, SplineBelowFourKeysFallsBackToCubic) {
    auto* m = path(R"("Curve Type":"Spline","Ease In/Out":false,"Initially Active":true)",
                   {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 10, 0}}});
    // Three keys are too few for the spline, so the type in effect differs from the one asked for,
    // and only the cubic curve is built.
    EXPECT_EQ(m->getEffectiveCurveType(), KyKeyframeMotionEntity::kCubic);
    EXPECT_FALSE(m->isSplineBuilt());
    EXPECT_TRUE(m->getPositionCurve().isBuilt());
    // Five ticks show times 0, 0.5, 1, 1.5 and 2, so the last one rests on the final key.
    for (int i = 0; i < 5; ++i) {
        m->tick(0.5f);
        KyVector3 p = position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (i == 1) {  // time 0.5, on the cubic path
            expectNear(p, m->getPositionCurve().getPositionAtTime(0.5f));
            EXPECT_GT(p.x, 3.0f);
        }
    }
    expectNear(position(), {10, 10, 0});
}

TEST_F(KyKeyframeMotionTest, SplinePassesThroughItsKeys) {
    auto* m = path(R"("Curve Type":"Spline","Ease In/Out":false,"Initially Active":true)",
                   {{0, {0, 0, 0}, 0}, {1, {10, 0, 0}, 30}, {2, {10, 10, 0}, 60}, {3, {0, 10, 0}, 90}});
    EXPECT_EQ(m->getEffectiveCurveType(), KyKeyframeMotionEntity::kSpline);
    ASSERT_TRUE(m->isSplineBuilt());
    m->tick(1.0f);
    m->tick(0.5f);  // shows time 1
    expectNear(position(), {10, 0, 0});
    KyVector3 x = target->getTransform()->getWorldTransform().getRow(0);
    // The key at time 1 is turned by 30 degrees, whose cosine is 0.866.
    EXPECT_NEAR(std::fabs(x.x), 0.8660254f, 1e-3f);
    m->tick(0.0f);  // time 1.5
    KyVector3 mid = position();
    // Half way between (10, 0, 0) and (10, 10, 0) the curve may bulge in x, so only a range is
    // checked.
    EXPECT_GT(mid.x, 9.0f);
    EXPECT_GT(mid.y, 3.0f);
    EXPECT_LT(mid.y, 7.0f);
}

TEST_F(KyKeyframeMotionTest, NoKeysOrOneKeyEndsAtOnce) {
    moveTo(target, {3, 3, 3});
    auto* none = path(R"("Initially Active":true)", {});
    none->tick(0.1f);
    EXPECT_FALSE(none->isActive());
    // Without keys there is nothing to show, and the target must stay where it was.
    expectNear(position(), {3, 3, 3});
    none->preRelease();
    probe->calls.clear();
    // Repeats the steps of path() without the probe. The only key, at time 4, is shifted to 0, so
    // the first tick both places the target on it and ends the path.
    auto* one = make<KyKeyframeMotionEntity>(
        "KyKeyframeMotionEntity", "One",
        std::string(R"({"Properties":{"Initially Active":true},"ChildEntities":)") + keyframesJson({{4, {1, 2, 3}}}) +
            "}",
        false);
    one->getScript()->getRef("Entity")->connectTo(target->getComponent<KyScriptComponent>());
    one->postLoad();
    one->tick(0.1f);
    EXPECT_FALSE(one->isActive());
    expectNear(position(), {1, 2, 3});
}

// A boat moved along a keyframe path through a box trigger: one "OnEnter",
// then one "OnExit", all wired from project data.
TEST_F(KyKeyframeMotionTest, SampleProjectMovesABoatThroughATriggerBox) {
    // Links are written at both ends, for example "OnEnter" on Gate and "A" on Log, yet each event
    // must be logged once. Some entries also name entities that come later in the list, such as
    // Boat pointing to Path.
    const std::string project = R"({"ChildEntities":[
      {"type":"KyTestBoat","name":"Boat","data":{"Components":{"KyScriptComponent":{
         "RefConnections":[{"EntityName":"Root/Path","RefName":"Entity"}]}}}},
      {"type":"KyTriggerBoxEntity","name":"Gate","data":{
         "Properties":{"Trigger Type":"Any Boat"},
         "Components":{
           "KyTransformComponent":{"Properties":{"Position":{"X":0,"Y":10,"Z":0},"Scale":{"X":2,"Y":2,"Z":2}}},
           "KyScriptComponent":{"Plugs":{
             "OnEnter":{"Connections":[{"EntityName":"Root/Log","PlugName":"A"}]},
             "OnExit":{"Connections":[{"EntityName":"Root/Log","PlugName":"B"}]}}}}}},
      {"type":"KyKeyframeMotionEntity","name":"Path","data":{
         "Properties":{"Initially Active":true,"Curve Type":"Linear"},
         "Components":{"KyScriptComponent":{"Refs":{"Entity":"Root/Boat"},
           "Plugs":{"OnDone":{"Connections":[{"EntityName":"Root/Log","PlugName":"C"}]}}}},
         "ChildEntities":)" + keyframesJson({{0, {0, 0, 0}}, {1, {0, 12, 0}}, {2, {0, 20, 0}}}) + R"(}},
      {"type":"KyTestProbe","name":"Log","data":{"Components":{"KyScriptComponent":{"Plugs":{
         "A":{"Connections":[{"EntityName":"Root/Gate","PlugName":"OnEnter"}]},
         "B":{"Connections":[{"EntityName":"Root/Gate","PlugName":"OnExit"}]},
         "C":{"Connections":[{"EntityName":"Root/Path","PlugName":"OnDone"}]}}}}}}]})";
    KyEntity* root = make("KyTestScene", "Root", project);
    auto* log = static_cast<KyTestProbe*>(root->findChild("Log"));
    auto* motion = static_cast<KyKeyframeMotionEntity*>(root->findChild("Path"));
    ASSERT_NE(log, nullptr);
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(motion->isActive());
    // 90 frames of 1/30 second make 3 seconds, enough for the path of 2. The motion is ticked
    // before the triggers, so the box tests the boat's position of the same frame. Even at the
    // eased peak the boat moves about 0.6 units a frame, little beside the box's scale of 2.
    for (int frame = 0; frame < 90; ++frame) {
        motion->tick(1.0f / 30.0f);
        triggers->tick(1.0f / 30.0f);
    }
    // The path ends at y = 20, well past the box at y = 10, so the exit has to come before
    // "OnDone".
    EXPECT_EQ(log->names(), (std::vector<std::string>{"A", "B", "C"}));
    // The enter event carries the hash of the boat's long name, which tells the receiver who
    // entered.
    EXPECT_EQ(log->calls[0].entityHash, int64_t(root->findChild("Boat")->hashLongName()));
}

}  // namespace
