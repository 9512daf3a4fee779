// Running effects: particle limits, stopping, "Duration", hard stops,
// systems without patterns, the "Pfx/Draw" switch and the order processes
// tick in.
#include "KyGfxDrawParams.h"
#include "KyPfxTestFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {
// A system "S" with one test pattern and its emitter; `pattern` and `emit`
// are extra "Properties" members of the pattern and the emitter.
std::string pfxOneEmitterSystem(const std::string& system, const std::string& pattern, const std::string& emit) {
    // The arguments are bare JSON members, separated by commas and without braces, because each is
    // pasted between the braces of a "Properties" object. An empty argument leaves a valid empty
    // object.
    return R"({"ChildNodes": {"S": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {)" + system +
           R"(}, "ChildNodes": {"Q": {"Type": "KyPfxTestPattern", "BaseType": "pattern", "Properties": {)" + pattern +
           R"(}, "ChildNodes": {"Emit": {"Type": "KyPfxTestEmit", "BaseType": "process", "Properties": {)" + emit +
           R"(}}}}}}}})";
}

}  // namespace

// Tests that run one instance by hand: they call `tick` with fixed steps, so the number of births
// and deaths at each step can be worked out in advance.
class KyPfxInstanceTest : public KyPfxTestFixture {
protected:
    // The JSON needs a system "S" at its top level. The group name is fixed and a name can be
    // added just once, so a test that calls this again must remove "G" first. The checks are
    // `EXPECT` because gtest's `ASSERT` macros need a function returning void; callers therefore
    // test the result for null themselves. The caller also releases the instance.
    KyPfxSystemInstance* make(const std::string& json) {
        EXPECT_TRUE(addGroup("G", json.c_str()));
        KyPfxSystemInstance* s = m_pfx->createSystemInstance("S");
        EXPECT_NE(s, nullptr);
        return s;
    }
    // The cast is unchecked: the first process of the first pattern has to be a `KyPfxTestEmit`,
    // as in `pfxOneEmitterSystem`, and the instance must still have its patterns.
    static KyPfxTestEmitInstance& emitter(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxTestEmitInstance*>(s.getPatternInstances().getHead()->getProcessInstances().getHead());
    }
    // An empty box is inverted, with its minimum at the largest float and its maximum at the
    // lowest, so that the first point added sets both corners. Exact comparison is fine because
    // these values are assigned, not computed.
    static bool isEmptyBox(const KyAabb& box) {
        return box.min.x == FLT_MAX && box.min.y == FLT_MAX && box.min.z == FLT_MAX && box.max.x == -FLT_MAX &&
               box.max.y == -FLT_MAX && box.max.z == -FLT_MAX;
    }
};

TEST_F(KyPfxInstanceTest, MaxParticleCountIsNeverExceeded) {
    // With a limit of 5 and 3 per tick the counts run 3, 5, 5, 5: the second tick gets two of its
    // three. With 1 per tick the limit is not reached in four ticks. A limit of 0 means none, so 4
    // times 40 gives 160. The lifespan of 10 s keeps deaths out of the sums.
    const struct {
        int max;
        int perTick;
        int expected;  // live particles after each of the ticks
    } cases[] = {{5, 3, 5}, {5, 5, 5}, {5, 1, 4}, {0, 40, 160}};
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(pfxOneEmitterSystem("", R"("Max Particle Count": )" + std::to_string(c.max),
                                                          R"("Lifespan": 10, "Per Tick": )" + std::to_string(c.perTick)));
        ASSERT_NE(s, nullptr);
        s->start();
        for (int tick = 0; tick < 4; ++tick) {
            s->tick(0.1f, false);
            if (c.max > 0) {
                EXPECT_LE(s->getParticleCount(), c.max) << "max " << c.max << " tick " << tick;
            }
        }
        EXPECT_EQ(s->getParticleCount(), c.expected) << "max " << c.max << " per tick " << c.perTick;
        // Release comes before the group is removed, and the removal frees the name "G" for the
        // next case.
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kParticles), 0);
    }
}

TEST_F(KyPfxInstanceTest, AStoppingInstanceGetsNoParticlesWhileItsLiveOnesAgeOut) {
    KyPfxSystemInstance* s = make(pfxOneEmitterSystem("", "", R"("Lifespan": 0.35, "Per Tick": 2)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    s->tick(0.1f, false);
    ASSERT_EQ(s->getParticleCount(), 4);
    s->stop(false);
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kStopping);
    // The counter runs over the emitter's whole life, so the value at the stop is subtracted
    // later.
    const int refusedBefore = emitter(*s).refused;
    // The older pair passes 0.35 s on the third tick, the younger one on the fourth.
    const int expected[] = {4, 4, 2, 0};
    // The pair born at 0.1 s has ages 0.2, 0.3 and 0.4 on the first three of these ticks and so
    // dies on the third; the pair born at 0.2 s follows one tick later.
    for (int live : expected) {
        s->tick(0.1f, false);
        EXPECT_EQ(s->getParticleCount(), live);
    }
    // The emitter keeps asking while the instance is stopping: four ticks of two requests make 8.
    EXPECT_EQ(emitter(*s).refused - refusedBefore, 8) << "every request of the four ticks was refused";
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kIdle);
    // A start brings the emitter back.
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 2);
    // The same process instance survives the stop, so its count covers both starts.
    EXPECT_EQ(emitter(*s).starts, 2);
    m_pfx->releaseSystemInstance(s);
}

// "Duration" 1.5 with particles of 2 s, ticked every 0.25 s: running until
// the first tick at which the time reaches 1.5, then stopping, then idle at
// the end of the first tick that leaves no particle alive.
TEST_F(KyPfxInstanceTest, DurationStopsEmittingAndTheLastParticleEndsTheRun) {
    KyPfxSystemInstance* s = make(pfxOneEmitterSystem(R"("Duration": 1.5)", "", R"("Lifespan": 2, "Per Tick": 1)"));
    ASSERT_NE(s, nullptr);
    s->start();
    int tick = 0;
    // A step of 0.25 is exact in binary, so the times meet 1.5 and the ages meet 2 without
    // rounding. These five ticks end at 1.25.
    for (; tick < 5; ++tick) {
        s->tick(0.25f, false);
        EXPECT_EQ(s->getState(), KyPfxSystemInstance::kRunning) << "tick " << tick;
    }
    s->tick(0.25f, false);  // time 1.5
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kStopping);
    // The tick that reaches the duration still emits, so there are six particles and not five.
    EXPECT_EQ(s->getParticleCount(), 6);
    // The last particle was born at 1.5 and dies once its age exceeds 2.
    for (tick = 6; tick < 14; ++tick) {
        s->tick(0.25f, false);
        EXPECT_EQ(s->getState(), KyPfxSystemInstance::kStopping) << "tick " << tick;
        EXPECT_GT(s->getParticleCount(), 0) << "tick " << tick;
    }
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kIdle);
    const float stoppedAt = s->getCurrentTime();
    s->tick(0.25f, false);
    EXPECT_EQ(s->getCurrentTime(), stoppedAt) << "an idle instance's time stands still";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxInstanceTest, AHardStopFreesEveryParticleAndEmptiesTheBox) {
    KyPfxSystemInstance* s = make(pfxOneEmitterSystem("", "", R"("Lifespan": 5, "Per Tick": 3)"));
    ASSERT_NE(s, nullptr);
    KyMatrix m;
    m.setTranslation(KyVector3(100.0f, 0.0f, 0.0f));
    s->setMatrix(m);
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 3);
    EXPECT_FLOAT_EQ(s->getAabb().min.x, 0.0f) << "\"World\" particles are bounded where they are";
    EXPECT_FLOAT_EQ(s->getAabb().max.x, 2.0f);
    // A hard stop does not wait for a tick: the state is idle and the particle pool is empty as
    // soon as the call returns.
    s->stop(true);
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kIdle);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kParticles), 0);
    // One more tick shows that the idle instance emits nothing and that its boxes are empty.
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_TRUE(isEmptyBox(s->getAabb()));
    EXPECT_TRUE(isEmptyBox(s->getWorldBounds()));
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxInstanceTest, ObjectSpaceBoundsFollowTheInstance) {
    KyPfxSystemInstance* s = make(pfxOneEmitterSystem("", R"("Space": "Object")", R"("Lifespan": 5, "Per Tick": 3)"));
    ASSERT_NE(s, nullptr);
    KyMatrix m;
    m.setTranslation(KyVector3(100.0f, 0.0f, 0.0f));
    s->setMatrix(m);
    s->start();
    s->tick(0.1f, false);
    // The same emitter settings give 0 to 2 in "World" space; here the instance's translation of
    // 100 is added, giving 100 to 102.
    EXPECT_FLOAT_EQ(s->getAabb().min.x, 100.0f);
    EXPECT_FLOAT_EQ(s->getAabb().max.x, 102.0f);
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxInstanceTest, ASystemWithoutPatternsStopsAtItsDurationAndIdlesNext) {
    ASSERT_TRUE(addGroup("G", R"({"ChildNodes": {"Empty": {"Type": "KyPfxSystem", "BaseType": "system",
      "Properties": {"Duration": 0.5}}, "Forever": {"Type": "KyPfxSystem", "BaseType": "system"}}})"));
    KyPfxSystemInstance* s = m_pfx->createSystemInstance("Empty");
    KyPfxSystemInstance* forever = m_pfx->createSystemInstance("Forever");
    ASSERT_TRUE(s && forever);
    s->start();
    forever->start();
    // The second tick reaches 0.5 and only changes the state to stopping, although no particle is
    // alive. Idle follows one tick later and then stays.
    const KyPfxSystemInstance::State expected[] = {KyPfxSystemInstance::kRunning, KyPfxSystemInstance::kStopping,
                                                   KyPfxSystemInstance::kIdle, KyPfxSystemInstance::kIdle};
    for (KyPfxSystemInstance::State state : expected) {
        s->tick(0.25f, false);
        forever->tick(0.25f, false);
        EXPECT_EQ(s->getState(), state) << "time " << s->getCurrentTime();
        EXPECT_EQ(forever->getState(), KyPfxSystemInstance::kRunning) << "\"Duration\" 0 runs until stopped";
    }
    m_pfx->releaseSystemInstance(s);
    m_pfx->releaseSystemInstance(forever);
}

TEST_F(KyPfxInstanceTest, DrawOffDrawsNothingWhileTicksGoOn) {
    KyPfxSystemInstance* s = make(pfxOneEmitterSystem("", "", R"("Lifespan": 5, "Per Tick": 1)"));
    ASSERT_NE(s, nullptr);
    auto* pattern = static_cast<KyPfxTestPatternInstance*>(s->getPatternInstances().getHead());
    KyGfxDrawParams params{};
    s->start();
    // The switch goes off and on again to show that drawing resumes without a restart. Counting
    // from `before` judges each pass on its own.
    for (bool draw : {true, false, false, true}) {
        m_pfx->drawEnabled = draw;
        const int before = pattern->draws;
        s->tick(0.1f, false);
        s->draw(params);
        EXPECT_EQ(pattern->draws - before, draw ? 1 : 0);
    }
    EXPECT_EQ(s->getParticleCount(), 4) << "ticks went on while drawing was off";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxInstanceTest, ProcessesTickInByteWiseOrderOfTheirNames) {
    // Upper-case letters come before lower-case ones in byte order, so "b" is last. The JSON lists
    // it first, and an order ignoring case would put it second, so neither of those orders passes.
    ASSERT_TRUE(addGroup("G", R"({"ChildNodes": {"S": {"Type": "KyPfxSystem", "BaseType": "system",
      "ChildNodes": {"Q": {"Type": "KyPfxTestPattern", "BaseType": "pattern", "Properties": {"Start Delay": 0.15},
        "ChildNodes": {"b": {"Type": "KyPfxTestTrace", "BaseType": "process"},
                       "Emit": {"Type": "KyPfxTestTrace", "BaseType": "process"},
                       "Alpha": {"Type": "KyPfxTestTrace", "BaseType": "process"}}}}}}})"));
    KyPfxSystemInstance* s = m_pfx->createSystemInstance("S");
    ASSERT_NE(s, nullptr);
    s->start();
    // The time is 0.1 here, short of the delay of 0.15; the next tick reaches 0.2. `tickOrder` is
    // static and shared by the trace instances, so it has to be empty when the test begins.
    s->tick(0.1f, false);
    EXPECT_TRUE(KyPfxTestTraceInstance::tickOrder.empty()) << "nothing runs before \"Start Delay\"";
    s->tick(0.1f, false);
    EXPECT_EQ(KyPfxTestTraceInstance::tickOrder, (std::vector<std::string>{"Alpha", "Emit", "b"}));
    m_pfx->releaseSystemInstance(s);
}
