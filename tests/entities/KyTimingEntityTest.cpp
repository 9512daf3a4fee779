/*
 * Exercises the script entities that delay, limit, count or distribute their inputs. Most tests
 * send an input with call, step the entity by hand with tick, and read from a KyLogicProbe which
 * outputs fired and with which parameters. Tests on the KyTimingTest fixture let a real tick
 * manager run over a fake clock, because there the entity depends on registration, on pause, or on
 * game and real time. Steps such as 0.25 and 0.5 are exact in binary, so the boundary cases, where
 * exactly 0 is left, don't suffer from rounding.
 */
#include "KyBasicProperty.h"
#include "KyCapacitorEntity.h"
#include "KyDelayEntity.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyFrequencyCapEntity.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLogicTestSupport.h"
#include "KyMultiDelayEntity.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KySequencerEntity.h"
#include "KyTickManager.h"

#include <memory>

namespace {
// Marks an input with a number that firstInt reads back at the output, which tells which input an
// output belongs to.
KyParams tagged(int32_t n) {
    KyParams p;
    p.addInt(n);
    return p;
}

int32_t firstInt(const KyParams& p) {
    KyParams::KyAccessor a(p);
    return a.getInt();
}

// A tick manager driven by a fake clock, for the entities that read it.
class KyTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        tm.create();
        tm->init();
        // The 0.05 s frames used with this fixture stay below this limit of about 0.067 s. The
        // test that uses 0.1 s frames raises it first.
        tm->setMaxStep(1.0f / 15.0f);
    }
    // The clock has to move before the tick, since the tick takes its step from the time that has
    // passed.
    void frame(double seconds) {
        sys.advance(seconds);
        tm->tick();
    }

    // Declared before the tick manager, so the clock exists before it and is destroyed after it.
    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
};
}  // namespace

// The default delay is 1 s. Four steps of 0.25 leave exactly 0, which is not enough: an entry
// fires only once its remaining time drops below zero, so the fifth tick does it. The sixth shows
// that an entry fires once.
TEST(KyDelayEntity, OneSecondAtQuarterSecondStepsFiresOnTheFifthTick) {
    Owned<KyDelayEntity> d;
    Owned<KyLogicProbe> probe;
    probe->watch(d.e, "Out");
    call(d.e, "In", sampleParams());
    for (int tick = 1; tick <= 4; ++tick) {
        d->tick(0.25f);
        EXPECT_TRUE(probe->events.empty()) << tick;
    }
    d->tick(0.25f);
    ASSERT_EQ(probe->events.size(), 1u);
    EXPECT_TRUE(sameParams(probe->events[0].params, sampleParams()));
    EXPECT_EQ(d->getPendingCount(), 0);
    d->tick(0.25f);
    EXPECT_EQ(probe->events.size(), 1u);
}

// The time left after the step decides. A delay of 0 with a step of 0 leaves 0 and waits, -0.5 is
// below zero even without a step, 0.5 less 0.5 waits, and 0.5 less 0.5001 fires.
TEST(KyDelayEntity, ZeroAndNegativeDelaysTable) {
    struct Case {
        const char* props;
        float step;
        bool fires;
    };
    for (const Case c : {Case{R"({"Delay": 0})", 0.0f, false}, Case{R"({"Delay": 0})", 0.001f, true},
                         Case{R"({"Delay": -0.5})", 0.0f, true}, Case{R"({"Delay": 0.5})", 0.5f, false},
                         Case{R"({"Delay": 0.5})", 0.5001f, true}}) {
        Owned<KyDelayEntity> d;
        Owned<KyLogicProbe> probe;
        loadProps(d.e, c.props);
        probe->watch(d.e, "Out");
        call(d.e, "In");
        d->tick(c.step);
        EXPECT_EQ(probe->events.size(), c.fires ? 1u : 0u) << c.props << " step " << c.step;
    }
}

TEST(KyDelayEntity, InputsInFlightAreIndependentAndKeepTheirDelay) {
    Owned<KyDelayEntity> d;
    Owned<KyLogicProbe> probe;
    probe->watch(d.e, "Out");
    std::vector<std::pair<int, int32_t>> fired;  // tick, tag
    call(d.e, "In", tagged(1));
    for (int tick = 1; tick <= 12; ++tick) {
        if (tick == 3) {
            call(d.e, "In", tagged(2));
            loadProps(d.e, R"({"Delay": 5})");  // the pending entries keep 1 s
        }
        // The size before the tick separates the events of this tick from earlier ones, so each
        // can be noted with its tick number.
        const size_t before = probe->events.size();
        d->tick(0.25f);
        for (size_t i = before; i < probe->events.size(); ++i)
            fired.push_back({tick, firstInt(probe->events[i].params)});
    }
    // First: 1 s after tick 0 -> tick 5; second: in before tick 3 -> tick 7.
    EXPECT_EQ(fired, (std::vector<std::pair<int, int32_t>>{{5, 1}, {7, 2}}));
}

// A delay of -1 fires even on a step of 0, and Out feeds straight back into In. If the new entry
// were handled in the same tick, the loop would never end; instead exactly one entry is pending
// after every tick.
TEST(KyDelayEntity, FeedbackIntoInWaitsForTheNextTick) {
    Owned<KyDelayEntity> d;
    loadProps(d.e, R"({"Delay": -1})");
    d->getScript()->getPlug("Out")->connect(d->getScript()->getPlug("In"));
    call(d.e, "In");
    d->tick(0.0f);
    EXPECT_EQ(d->getPendingCount(), 1);  // re-entered, stepped next tick
    d->tick(0.0f);
    EXPECT_EQ(d->getPendingCount(), 1);
}

// Both generators get the same seed. Two inputs take two draws, although no random window is set,
// so the next value of the chosen generator is the third of the sequence. The other one must still
// be at its first.
TEST(KyDelayEntity, EveryInDrawsOnceFromTheChosenGenerator) {
    for (bool sync : {false, true}) {
        Owned<KyDelayEntity> d;
        loadProps(d.e, sync ? R"({"Net Game Sync": true})" : R"({})");
        KyRand::global().reseed(1234);
        KyRand::netGame().reseed(1234);
        call(d.e, "In");
        call(d.e, "In");
        KyRand reference(1234);
        reference.rand();
        reference.rand();
        const float expected = reference.rand();
        KyRand& used = sync ? KyRand::netGame() : KyRand::global();
        KyRand& other = sync ? KyRand::global() : KyRand::netGame();
        EXPECT_EQ(used.rand(), expected) << sync;
        KyRand fresh(1234);
        EXPECT_EQ(other.rand(), fresh.rand()) << sync;
    }
}

TEST(KyDelayEntity, RandomWindowAddsWindowTimesTheDraw) {
    Owned<KyDelayEntity> d;
    loadProps(d.e, R"({"Delay": 1, "Random Window": 2, "Net Game Sync": true})");
    KyRand::netGame().reseed(77);
    KyRand reference(77);
    // Repeats the delay plus window times draw with a generator of the same seed. A step of
    // exactly this length leaves 0 and doesn't fire, so the small extra step is needed.
    const float remaining = 1.0f + 2.0f * reference.rand();
    Owned<KyLogicProbe> probe;
    probe->watch(d.e, "Out");
    call(d.e, "In");
    d->tick(remaining);
    EXPECT_TRUE(probe->events.empty());
    d->tick(1e-4f);
    EXPECT_EQ(probe->events.size(), 1u);
}

// Ten frames of 0.05 s make 0.5 s, well beyond the delay of 0.1 s, so an output that is missing is
// due to the pause and not to a lack of time.
TEST_F(KyTimingTest, DelayTicksInDecisionWhilePostLoadedAndFollowsPauseOrRealTime) {
    struct Case {
        const char* props;
        bool paused;
        bool fires;
    };
    for (const Case c : {Case{R"({"Delay": 0.1})", false, true}, Case{R"({"Delay": 0.1})", true, false},
                         Case{R"({"Delay": 0.1, "Use Real Time": true})", true, true}}) {
        Owned<KyDelayEntity> d;
        Owned<KyLogicProbe> probe;
        loadProps(d.e, c.props);
        probe->watch(d.e, "Out");
        d->postLoad();
        tm->setPaused(c.paused);
        call(d.e, "In");
        for (int i = 0; i < 10; ++i) frame(0.05);
        EXPECT_EQ(probe->events.size(), c.fires ? 1u : 0u) << c.props << " paused " << c.paused;
        // The pause is lifted before the release, so that the frames below would tick the entity
        // if it were still registered.
        tm->setPaused(false);
        d->preRelease();
        // In the paused case the first input is still pending here, so the check is for one more
        // than this count, not for 1.
        const int32_t pending = d->getPendingCount();
        const size_t outs = probe->events.size();
        call(d.e, "In");
        for (int i = 0; i < 10; ++i) frame(0.05);
        EXPECT_EQ(d->getPendingCount(), pending + 1) << "released delays do not tick";
        EXPECT_EQ(probe->events.size(), outs);
    }
    // Destroyed while post-loaded: the tick table forgets it.
    {
        // Goes out of scope without preRelease; the frame after the block then runs over a tick
        // table that must no longer hold it.
        Owned<KyDelayEntity> d;
        d->postLoad();
    }
    frame(0.05);
}

TEST(KyDelayEntity, SyncWithUICountsOnlyInFramesThatSentOnUITick) {
    Owned<KyDelayEntity> d;
    Owned<KyLogicProbe> probe;
    loadProps(d.e, R"({"Delay": 0.5, "Sync With UI": true})");
    probe->watch(d.e, "Out");
    call(d.e, "In");
    for (int i = 0; i < 10; ++i) d->tick(0.25f);  // screen not ticking
    EXPECT_TRUE(probe->events.empty());
    for (int i = 0; i < 2; ++i) {
        // The event counts for the next tick only and has to be sent again for each frame. Two
        // such frames use up the 0.5 s.
        d->handleEventRecursive(hashFnv32("OnUITick"), KyParams{});
        d->tick(0.25f);
    }
    EXPECT_TRUE(probe->events.empty());  // exactly 0 left
    d->tick(0.25f);                      // this frame sent none
    EXPECT_TRUE(probe->events.empty());
    d->handleEventRecursive(hashFnv32("OnUITick"), KyParams{});
    d->tick(0.25f);
    EXPECT_EQ(probe->events.size(), 1u);
}

// Delays that aren't set are 0. With steps of 0.5 s the first tick covers 0 up to but not
// including 0.5 and fires 4 to 8, the second starts at 0.5 and fires 1 and 2, and the third starts
// at 1 and fires 3.
TEST(KyMultiDelayEntity, OutputsFireInTheTickWhoseIntervalHoldsTheirDelay) {
    Owned<KyMultiDelayEntity> m;
    Owned<KyLogicProbe> probe;
    loadProps(m.e, R"({"Delay 1": 0.5, "Delay 2": 0.5, "Delay 3": 1})");
    for (int k = 1; k <= 8; ++k) probe->watch(m.e, std::to_string(k).c_str());
    call(m.e, "In", sampleParams());
    const std::vector<std::vector<std::string>> expected = {
        {"4", "5", "6", "7", "8"}, {"1", "2"}, {"3"}};
    for (size_t tick = 0; tick < expected.size(); ++tick) {
        probe->events.clear();
        m->tick(0.5f);
        EXPECT_EQ(probe->names(), expected[tick]) << tick;
        for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, sampleParams()));
    }
    EXPECT_EQ(m->getPendingCount(), 0);
}

TEST(KyMultiDelayEntity, AllZeroDelaysFireInOrderOnceTheStepReachesEpsilon) {
    Owned<KyMultiDelayEntity> m;
    Owned<KyLogicProbe> probe;
    for (int k = 1; k <= 8; ++k) probe->watch(m.e, std::to_string(k).c_str());
    call(m.e, "In");
    // Neither a step of 0 nor one of 1e-8 is enough; the third step is the float epsilon, and with
    // it all eight outputs fire in the order of their numbers.
    m->tick(0.0f);
    m->tick(1e-8f);
    EXPECT_TRUE(probe->events.empty());
    m->tick(1.1920929e-7f);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(m->getPendingCount(), 0);

    // A negative delay lies before the start of the first interval, so the output is skipped. The
    // entry still comes to its end and doesn't stay pending.
    Owned<KyMultiDelayEntity> negative;
    loadProps(negative.e, R"({"Delay 1": -1, "Delay 2": -1, "Delay 3": -1, "Delay 4": -1,
                              "Delay 5": -1, "Delay 6": -1, "Delay 7": -1, "Delay 8": -1})");
    Owned<KyLogicProbe> p2;
    p2->watch(negative.e, "1");
    call(negative.e, "In");
    negative->tick(1.0f);
    EXPECT_TRUE(p2->events.empty());
    EXPECT_EQ(negative->getPendingCount(), 0);
}

// The default minimum is 1 s, counted from time 0 at first: 0.4 is too early, 1.0 passes, 1.5 is
// only 0.5 s later, and 2.0 passes again. Reset drops the wait, so 2.6 passes although only 0.6 s
// have gone by, and 2.7 is blocked by 2.6.
TEST_F(KyTimingTest, FrequencyCapInGameTime) {
    Owned<KyFrequencyCapEntity> cap;
    Owned<KyLogicProbe> probe;
    probe->watch(cap.e, "Out");
    tm->setMaxStep(1.0f);
    // Game time advances by the frame step: ticks of 0.1 s.
    struct Step {
        double at;
        const char* input;
        size_t outs;
    };
    const Step steps[] = {{0.4, "In", 0}, {1.0, "In", 1}, {1.5, "In", 1}, {2.0, "In", 2},
                          {2.5, "Reset", 2}, {2.6, "In", 3}, {2.7, "In", 3}};
    // The slack of 1e-6 keeps the rounding of many summed 0.1 s frames from adding one frame too
    // many.
    for (const Step& s : steps) {
        while (tm->getGameTime() < s.at - 1e-6) frame(0.1);
        call(cap.e, s.input, sampleParams());
        EXPECT_EQ(probe->events.size(), s.outs) << s.at;
    }
    EXPECT_TRUE(sameParams(probe->events[0].params, sampleParams()));
}

TEST_F(KyTimingTest, FrequencyCapRealTimeAndUnknownTimerType) {
    Owned<KyFrequencyCapEntity> real;
    Owned<KyFrequencyCapEntity> other;
    loadProps(real.e, R"({"Timer Type": "Real Time", "Min Delay": 0.5})");
    Owned<KyLogicProbe> probe;
    probe->watch(real.e, "Out", "real");
    probe->watch(other.e, "Out", "other");
    // No frame is run in this test: the clock is advanced alone, so the entity must see real time
    // without a tick. Of the three inputs the first passes at 0.6 s, the second comes at the same
    // instant and is blocked, and the third comes 0.5 s later.
    tm->setPaused(true);  // game time stands still, real time does not
    sys.advance(0.6);
    call(real.e, "In");
    call(real.e, "In");
    sys.advance(0.5);
    call(real.e, "In");
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"real", "real"}));

    // The enumeration only offers 0 and 1; any other int reads the clock as 0.
    loadProps(other.e, R"({"Min Delay": 0})");
    // The cast isn't checked at run time, so it relies on Timer Type being an int property of this
    // kind. Going through it sets a number that has no name in the enumeration.
    auto* type = static_cast<KyBasicProperty<int, KyProperty::kInt>*>(other->getProperties().find("Timer Type"));
    type->setFromData(7);
    call(other.e, "In");  // 0 >= 0 + 0
    EXPECT_EQ(probe->events.back().plug, "other");
}

// With capacity 3 the third input fires, the fourth does not, and after the reset inputs 5, 6 and
// 7 count up to 3 again. So the entity doesn't go on firing above its capacity. A capacity of 0 or
// less is never met by a count that starts at 1.
TEST(KyCapacitorEntity, FiresOnExactlyTheCapacityThInput) {
    struct Case {
        int capacity;
        std::vector<int> firingInputs;  // 1-based, over 7 inputs with a reset after the 4th
    };
    for (const Case& c : {Case{3, {3, 7}}, Case{1, {1, 5}}, Case{0, {}}, Case{-2, {}}}) {
        Owned<KyCapacitorEntity> cap;
        Owned<KyLogicProbe> probe;
        loadProps(cap.e, ("{\"Capacity\": " + std::to_string(c.capacity) + "}").c_str());
        probe->watch(cap.e, "Out");
        std::vector<int> fired;
        for (int i = 1; i <= 7; ++i) {
            const size_t before = probe->events.size();
            call(cap.e, "In", tagged(i));
            if (probe->events.size() > before) {
                fired.push_back(i);
                EXPECT_EQ(firstInt(probe->events.back().params), i);
            }
            // Sent after the fourth input has been checked, so counting begins anew with the
            // fifth.
            if (i == 4) call(cap.e, "Reset");
        }
        EXPECT_EQ(fired, c.firingInputs) << c.capacity;
    }
}

TEST(KySequencerEntity, StepsThroughEightOutputsUntilReset) {
    Owned<KySequencerEntity> seq;
    Owned<KyLogicProbe> probe;
    for (int k = 1; k <= 8; ++k) probe->watch(seq.e, std::to_string(k).c_str());
    // Ten inputs for eight outputs: the ninth and tenth fire nothing, because the sequence stops
    // at the end and doesn't wrap around by itself.
    for (int i = 1; i <= 10; ++i) call(seq.e, "In", tagged(i));
    ASSERT_EQ(probe->events.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(probe->events[size_t(i)].plug, std::to_string(i + 1));
        EXPECT_EQ(firstInt(probe->events[size_t(i)].params), i + 1);
    }
    call(seq.e, "Reset");
    call(seq.e, "In");
    EXPECT_EQ(probe->events.back().plug, "1");
}

// The reset arrives while output 8 is still firing. It has to survive the rest of that call, so
// the step can't be written after the output. The ninth input then fires output 1 and leaves the
// step at 1.
TEST(KySequencerEntity, ResetFromTheLastOutputRestartsAtOne) {
    Owned<KySequencerEntity> seq;
    Owned<KyLogicProbe> probe;
    for (int k = 1; k <= 8; ++k) probe->watch(seq.e, std::to_string(k).c_str());
    seq->getScript()->getPlug("8")->connect(seq->getScript()->getPlug("Reset"));
    for (int i = 0; i < 9; ++i) call(seq.e, "In");
    EXPECT_EQ(probe->events.back().plug, "1");
    EXPECT_EQ(seq->getStep(), 1);
}
