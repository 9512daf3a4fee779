/*
 * Drives KyTickManager from a fake clock and checks how it works out the step, which phases see
 * it, and how it copes with handlers that come and go. A test moves the KyFakeSys time, calls
 * tick(), and compares what the handlers received with the manager's getters. Handlers are
 * registered under an owner address plus a phase, given by name or by enumeration, so plain ints
 * serve as owners. The fixture's tickAfter listens on all phases for one frame and is the usual
 * way to read a step.
 */
#include "KyFakeSys.h"
#include "KyPauseRequest.h"
#include "KyScopedComponent.h"
#include "KyTickManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
class TickTest : public ::testing::Test {
protected:
    void SetUp() override {
        tm.create();
        tm->init();
        // The limit is about 0.0667 s, so steps of 0.01 to 0.05 pass unchanged while 0.5 is cut.
        tm->setMaxStep(1.0f / 15.0f);
        sys.setTime(0.0);
    }
    // Advances the clock and ticks once; returns the step every phase saw.
    std::map<std::string, float> tickAfter(double seconds) {
        // The handlers write into this local through a reference, so they must be unregistered
        // before the function returns; a later tick would otherwise write into a dead map.
        std::map<std::string, float> seen;
        for (const auto& phase : tm->getPhases()) {
            // Copied into a string that the lambda owns, so the key does not depend on the phase
            // object.
            const std::string name = phase.name;
            tm->registerHandler(&seenOwner, [&seen, name](float s) { seen[name] = s; }, name.c_str());
        }
        sys.advance(seconds);
        tm->tick();
        tm->unregisterHandlers(&seenOwner);
        return seen;
    }

    // Declared before tm, so the fake system is constructed first and destroyed after the
    // manager's holder.
    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
    // Only the address matters. It differs from the owners inside the tests, so removing the
    // listeners here leaves a test's own handlers alone.
    int seenOwner = 0;
};
}  // namespace

TEST_F(TickTest, PhasesInOrderAndWhichSeeThisFramesStep) {
    const char* expected[] = {"DynamicsSync", "GameMode", "Network", "Input", "Services", "EventManager",
                              "PreDecision", "Decision", "PostDecision", "Triggers", "Motion", "Cinematics",
                              "Viewports", "Water", "Anim", "Corona", "DynamicsKick", "Build", "PostBuild",
                              "Final", "Audio"};
    ASSERT_EQ(tm->getPhases().size(), std::size(expected));
    std::vector<std::string> order;
    int owner = 0;
    for (const char* name : expected)
        tm->registerHandler(&owner, [&order, name](float) { order.push_back(name); }, name);
    tm->tick();
    ASSERT_EQ(order.size(), std::size(expected));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], expected[i]);
    tm->unregisterHandlers(&owner);

    // Two different steps in a row tell the phases apart: after 0.02 and then 0.03, a phase that
    // sees 0.03 uses this frame's step and one that sees 0.02 uses the previous frame's.
    tickAfter(0.02);  // previous step becomes 0.02
    auto seen = tickAfter(0.03);
    for (const auto& [name, step] : seen) {
        // These three phases get the step just computed; the other eighteen run on the step of the
        // frame before. A phase moved between the two groups fails here.
        const bool current = name == "DynamicsSync" || name == "Water" || name == "DynamicsKick";
        EXPECT_FLOAT_EQ(step, current ? 0.03f : 0.02f) << name;
    }
}

TEST_F(TickTest, StepRules) {
    // expectCurrent is the step after limit, pause and slow motion. Slow motion scales by a tenth:
    // 0.02 becomes 0.002. A pause gives 0 unless a single step was requested, and a live pause
    // request gives 0 even then.
    struct Case {
        const char* what;
        double dt;
        bool paused, singleStep, slow;
        int pauseRequests;
        bool ignoreRequests;
        float expectCurrent;
    };
    const Case cases[] = {
        {"normal", 0.02, false, false, false, 0, false, 0.02f},
        {"clamped to 1/15 s", 0.5, false, false, false, 0, false, 1.0f / 15.0f},
        {"paused", 0.02, true, false, false, 0, false, 0.0f},
        {"single step while paused", 0.02, true, true, false, 0, false, 0.02f},
        {"slow motion", 0.02, false, false, true, 0, false, 0.002f},
        {"single step in slow motion", 0.02, true, true, true, 0, false, 0.002f},
        {"pause request", 0.02, false, false, false, 1, false, 0.0f},
        {"pause request ignored", 0.02, false, false, false, 2, true, 0.02f},
        {"single step consumed under pause request", 0.02, true, true, false, 1, false, 0.0f},
    };
    for (const Case& c : cases) {
        tickAfter(0.01);
        tm->setPaused(c.paused);
        tm->setSlowMotion(c.slow);
        if (c.singleStep) tm->requestSingleStep();
        // A pause request holds for as long as its object lives, so the vector's size is the
        // number of requests, and clearing it at the end of the case lifts them.
        std::vector<KyPauseRequest> requests(size_t(c.pauseRequests));
        tm->ignorePauseRequests = c.ignoreRequests;
        const double before = tm->getGameTime();
        auto seen = tickAfter(c.dt);
        // "Water" is read because it is one of the phases that see this frame's step; another
        // phase would still show the 0.01 of the frame before.
        EXPECT_NEAR(seen["Water"], c.expectCurrent, 1e-6) << c.what;
        EXPECT_NEAR(tm->getGameTime() - before, c.expectCurrent, 1e-6) << c.what;
        // The real step knows the limit but not pause or slow motion, and the raw step not even
        // the limit. For dt 0.5 they are 0.0667 and 0.5; for a paused 0.02 both stay 0.02 while
        // the game step is 0.
        EXPECT_NEAR(tm->getRealStep(), std::min(c.dt, 1.0 / 15.0), 1e-6) << c.what;
        EXPECT_NEAR(tm->getRawStep(), c.dt, 1e-6) << c.what;
        // The request is consumed: the next paused frame is still.
        if (c.paused) {
            EXPECT_EQ(tickAfter(0.02)["Water"], 0.0f) << c.what;
        }
        tm->setPaused(false);
        tm->setSlowMotion(false);
        requests.clear();
        tm->ignorePauseRequests = false;
    }
}

TEST_F(TickTest, BackwardsClockGivesZeroStep) {
    tickAfter(0.05);
    // The clock falls from 0.05 to 0.01. The difference of -0.04 must not reach the handlers as a
    // negative step.
    sys.setTime(0.01);
    tm->tick();
    EXPECT_EQ(tm->getRealStep(), 0.0f);
}

TEST_F(TickTest, AFixedStepIgnoresTheClockButKeepsTheLimitAndThePause) {
    tm->setFixedStep(0.05f);
    // A tiny, a far too long and a backwards clock change: the game step stays 0.05 for all three,
    // while the raw step reports the change as it is, even -0.5.
    for (double clock : {0.001, 0.9, -0.5}) {
        const double before = tm->getGameTime();
        EXPECT_FLOAT_EQ(tickAfter(clock)["Water"], 0.05f) << clock;
        EXPECT_NEAR(tm->getGameTime() - before, 0.05, 1e-6) << clock;
        EXPECT_NEAR(tm->getRawStep(), clock, 1e-6) << "the raw step still reads the clock";
    }
    tm->setFixedStep(0.5f);
    EXPECT_FLOAT_EQ(tickAfter(0.01)["Water"], 1.0f / 15.0f);
    tm->setPaused(true);
    EXPECT_EQ(tickAfter(0.01)["Water"], 0.0f);
    tm->setPaused(false);
    // A negative value is stored as 0, which switches the fixed step off, so the next frame
    // follows the clock again.
    tm->setFixedStep(-1.0f);
    EXPECT_EQ(tm->getFixedStep(), 0.0f);
    EXPECT_FLOAT_EQ(tickAfter(0.02)["Water"], 0.02f);
}

TEST_F(TickTest, TheFrameClockCountsTicksWhateverTheCounterDoesAndGivesTheCounterBack) {
    sys.setFrameClock(0.05);
    tm->setFixedStep(0.05f);
    EXPECT_EQ(sys.getTime(), 0.0) << "no frame yet";
    std::vector<double> seen;
    int owner = 0;
    // Reads the time from inside the tick. The first value is already 0.05, so the frame clock has
    // moved on before the Decision phase runs.
    tm->registerHandler(&owner, [&](float) { seen.push_back(sys.getTime()); }, KyTickPhase::Decision);
    for (double counter : {0.001, 3.0, 0.0}) tickAfter(counter);
    ASSERT_EQ(seen.size(), 3u);
    // Three ticks give 0.05, 0.10 and 0.15, although the counter moved by 0.001, 3.0 and 0.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_DOUBLE_EQ(seen[i], 0.05 * double(i + 1)) << i;
    // The frame rate and the raw step follow the frames, not the counter.
    EXPECT_NEAR(tm->getRawStep(), 0.05, 1e-6);
    tm->unregisterHandlers(&owner);

    sys.setFrameClock(0.0);
    EXPECT_FALSE(sys.hasFrameClock());
    sys.setTime(2.5);
    EXPECT_NEAR(sys.getTime(), 2.5, 1e-9);
    sys.advanceFrameClock();
    EXPECT_NEAR(sys.getTime(), 2.5, 1e-9) << "without a frame clock a frame changes nothing";
}

TEST_F(TickTest, RemovalAndAdditionDuringThePhase) {
    // Several owners; the first one called removes itself, and one other
    // owner that has not run yet, and adds a new handler to this phase and
    // one to a later phase.
    std::map<int, int> calls;
    int owners[6];
    int newOwner = 0, laterOwner = 0;
    int victim = -1;
    bool done = false;
    for (int i = 0; i < 6; ++i) {
        // The index is captured by value because the loop variable is gone by the time the handler
        // runs.
        tm->registerHandler(&owners[i], [&, i](float) {
            ++calls[i];
            if (done) return;
            done = true;
            // The handler goes on using its captured index after removing itself, so the manager
            // has to keep the running function alive until it returns.
            tm->unregisterHandler(&owners[i], "Decision");
            // Pick a victim among the owners not yet called.
            for (int j = 0; j < 6; ++j)
                if (j != i && calls[j] == 0) {
                    // Picked at run time, so the test does not depend on the order of handlers
                    // within a phase.
                    victim = j;
                    tm->unregisterHandler(&owners[j], "Decision");
                    break;
                }
            tm->registerHandler(&newOwner, [&](float) { ++calls[100]; }, "Decision");
            tm->registerHandler(&laterOwner, [&](float) { ++calls[200]; }, "Build");
        }, "Decision");
    }
    tm->tick();
    ASSERT_NE(victim, -1);
    EXPECT_EQ(calls[victim], 0);
    for (int i = 0; i < 6; ++i)
        if (i != victim) {
            EXPECT_EQ(calls[i], 1) << i;
        }
    EXPECT_EQ(calls[100], 0);  // added to the running phase: from its next run on
    EXPECT_EQ(calls[200], 1);  // added to a later phase: runs this frame
    tm->tick();
    EXPECT_EQ(calls[100], 1);
    int total = 0;
    // The first tick makes five calls, all owners but the victim; the second makes four, as the
    // remover is gone too.
    for (int i = 0; i < 6; ++i) total += calls[i];
    EXPECT_EQ(total, 5 + 4);  // the remover and the victim are gone
}

TEST_F(TickTest, ReRegisteringKeepsOneHandlerAndUnknownPhaseIgnored) {
    int owner = 0, a = 0, b = 0;
    tm->registerHandler(&owner, [&](float) { ++a; }, "Final");
    // Same owner and same phase: the second function replaces the first, so only b counts.
    tm->registerHandler(&owner, [&](float) { ++b; }, "Final");
    tm->registerHandler(&owner, [&](float) { ++a; }, "NoSuchPhase");
    tm->tick();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    tm->unregisterHandler(&owner, "NoSuchPhase");
    // Disabling the phase stops its handlers without unregistering them; b stays at 1.
    tm->findPhase("Final")->enabled = false;
    tm->tick();
    EXPECT_EQ(b, 1);
}

TEST_F(TickTest, FpsOverTheRing) {
    for (int i = 0; i < 25; ++i) {
        // 25 frames of 0.02 s each give a rate of 1 / 0.02 = 50.
        sys.advance(1.0 / 50.0);
        tm->tick();
    }
    EXPECT_EQ(tm->getFps(), 50);
}

TEST_F(TickTest, EnumerationNamesTheSamePhasesAsTheirNames) {
    ASSERT_EQ(tm->getPhases().size(), size_t(KyTickPhase::Count));
    for (size_t i = 0; i < size_t(KyTickPhase::Count); ++i) {
        const KyTickPhase phase = KyTickPhase(i);
        // The enumeration value doubles as the index into getPhases(), so both must keep the same
        // order.
        EXPECT_EQ(tm->findPhase(phase), &tm->getPhases()[i]) << i;
        EXPECT_EQ(tm->findPhase(getTickPhaseName(phase)), tm->findPhase(phase)) << i;
    }
    // One owner registered by name and removed by enumeration, and back.
    int owner = 0, calls = 0;
    tm->registerHandler(&owner, [&](float) { ++calls; }, "Corona");
    tm->unregisterHandler(&owner, KyTickPhase::Corona);
    tm->tick();
    EXPECT_EQ(calls, 0);
    tm->registerHandler(&owner, [&](float) { ++calls; }, KyTickPhase::Corona);
    tm->unregisterHandler(&owner, "Corona");
    tm->tick();
    EXPECT_EQ(calls, 0);
}

TEST_F(TickTest, UnknownPhaseNameIsLoggedOncePerName) {
    std::vector<std::string> lines;
    const int listener = sys.addLogListener([&](const char* text) { lines.push_back(text); });
    int owner = 0;
    tm->registerHandler(&owner, [](float) {}, "Decisoin");
    tm->registerHandler(&owner, [](float) {}, "Decisoin");
    tm->unregisterHandler(&owner, "Decisoin");
    tm->registerHandler(&owner, [](float) {}, "decision");  // names are case-sensitive
    tm->registerHandler(&owner, [](float) {}, "Decision");
    sys.removeLogListener(listener);
    // Three uses of the first misspelling, one of them an unregister, give one line; the
    // lower-case name gives the second; the correct name gives none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Decisoin\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"decision\""), std::string::npos) << lines[1];
    tm->unregisterHandlers(&owner);
}
