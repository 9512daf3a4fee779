// The thrust effects: the plume's alpha from the throttle, the thrust
// fountain's rate from the throttle and the hull's submersion, the boat
// spring's start delay and targets, and which instances the linker links.
#include "KyGamePfxTestFixture.h"
#include "KyPfxBoatLinker.h"
#include "KyPfxBoatSpringConstraintInstance.h"
#include "KyPfxBoatThrustGeomPatternInstance.h"
#include "KyPfxEmitBoatThrustQuadFountainInstance.h"

#include <gtest/gtest.h>

// Runs the thrust effects against a boat double whose fields the tests write directly. A test
// builds an effect from JSON text, makes an instance, hands it the boat through KyPfxBoatLinker or
// straight into the process, then starts it, ticks it and reads the live particles. The boat is
// held by address, so a throttle set after linking still counts. An instance goes back through
// release() before a loop makes the next one.
class KyPfxBoatThrustTest : public KyGamePfxTestFixture {
protected:
    void release(KyPfxSystemInstance* s) {
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
    KyTestBoatLink boat;
};

TEST_F(KyPfxBoatThrustTest, ThePlumesAlphaIsTheForwardThrottleOrFullWithoutABoat) {
    // The configured alpha of 60 is about 0.235 as a fraction, which equals none of the expected
    // alphas, so a pass means the pattern put its own value in place of it.
    const std::string plume = quadPattern(
        "", process("Emit", "KyPfxEmitGeomFountain", R"("Spawn Per Second": 20, "Min Color": {"R": 255, "G": 255, "B": 255, "A": 60})"),
        "KyPfxBoatThrustGeomPattern");
    // A negative throttle is cut to 0 rather than giving a negative alpha, and the unlinked row
    // expects 1 even though the double's throttle is 0.2.
    const struct {
        bool linked;
        float throttle, alpha;
    } cases[] = {{true, 0.5f, 0.5f}, {true, 1.0f, 1.0f}, {true, -0.3f, 0.0f}, {false, 0.2f, 1.0f}};
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(plume);
        ASSERT_NE(s, nullptr);
        // A null boat is still passed to the linker and the instance still counts as linked, hence
        // 1 in both cases.
        EXPECT_EQ(KyPfxBoatLinker::linkThrust(s, c.linked ? &boat : nullptr), 1);
        boat.throttle = c.throttle;
        s->start();
        for (int i = 0; i < 5; ++i) s->tick(0.1f, false);
        // Without a live particle the loop below would pass having checked nothing.
        ASSERT_GT(s->getParticleCount(), 0);
        for (KyPfxParticle* p = s->getPatternInstances().getHead()->getParticles().getHead(); p; p = p->getNext())
            EXPECT_FLOAT_EQ(p->color.w, c.alpha) << c.throttle << " linked " << c.linked;
        release(s);
    }
}

TEST_F(KyPfxBoatThrustTest, TheThrustFountainEmitsWithTheThrottleAndNotInTheAir) {
    // A lifespan of 20 s outlasts the one-second run, so no particle dies and the live count
    // equals the number emitted.
    const std::string spray = quadPattern(
        "", process("Emit", "KyPfxEmitBoatThrustQuadFountain",
                    R"("Spawn Per Second": 40, "Min Lifespan": 20, "Max Lifespan": 20)"));
    const struct {
        bool linked;
        float throttle, submergedVolume;
        int perSecond;
    } cases[] = {
        {true, 1.0f, 0.5f, 40}, {true, 0.5f, 0.5f, 20}, {true, -1.0f, 0.5f, 0},
        {true, 1.0f, 1e-8f, 0},  // airborne
        {false, 0.0f, 0.0f, 40},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(spray);
        ASSERT_NE(s, nullptr);
        // The unlinked case never calls the linker, so the fountain keeps its full 40 a second
        // although the double holds throttle 0 and volume 0.
        if (c.linked) EXPECT_EQ(KyPfxBoatLinker::linkThrust(s, &boat), 1);
        boat.throttle = c.throttle;
        boat.submergedVolume = c.submergedVolume;
        s->start();
        // Ten ticks of 0.1 s make one second, so the count reads directly as a rate: 40 x 0.5
        // throttle gives 20.
        for (int i = 0; i < 10; ++i) s->tick(0.1f, false);
        EXPECT_EQ(s->getParticleCount(), c.perSecond) << c.throttle << " " << c.submergedVolume;
        release(s);
    }
}

TEST_F(KyPfxBoatThrustTest, TheLinkerLeavesOtherEmittersAndTheHullAlone) {
    KyPfxSystemInstance* s = make(quadPattern("", process("Plain", "KyPfxEmitQuadFountain") + "," +
                                                      process("Hull", "KyPfxEmitBoatHull")));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(KyPfxBoatLinker::linkThrust(s, &boat), 0);
    EXPECT_EQ(KyPfxBoatLinker::attachHull(s, &boat, KyPfxHullShape{KyVector3(), 1.0f, 2.0f}), 1);
    release(s);
}

TEST_F(KyPfxBoatThrustTest, TheSpringLeavesParticlesUpToItsStartDelayAndPullsOlderOnesToTheBoat) {
    KyPfxSystemInstance* s = make(quadPattern(
        "", process("Spring", "KyPfxBoatSpringConstraint",
                    R"("Spring Coeff": 2, "Damping Coeff": 0.5, "Start Delay": 0.5)")));
    ASSERT_NE(s, nullptr);
    s->start();
    KyPfxParticle* young = pattern(*s).createParticle();
    KyPfxParticle* old = pattern(*s).createParticle();
    ASSERT_TRUE(young && old);
    for (KyPfxParticle* p : {young, old}) {
        p->position = KyVector3(1.0f, 0.0f, 0.0f);
        p->velocity = KyVector3(0.0f, 0.0f, 1.0f);
        p->lifespan = 10.0f;
    }
    // The delay test is strict: an age of exactly 0.5, which a float holds exactly, is still left
    // alone, and 0.5001 is pulled.
    young->age = 0.5f;
    old->age = 0.5001f;
    auto& spring = static_cast<KyPfxBoatSpringConstraintInstance&>(firstProcess(*s));
    spring.boat = &boat;
    KyMatrix at = KyMatrix::kIdentity;
    at.setTranslation(KyVector3(11.0f, 0.0f, 0.0f));
    boat.transform = at;
    boat.velocity = KyVector3(0.0f, 4.0f, 0.0f);
    // Ticks the process alone, not the system, so the particles stay at x = 1 and only the spring
    // changes their velocity.
    spring.tick(0.1f, false);
    EXPECT_EQ(young->velocity, KyVector3(0.0f, 0.0f, 1.0f)) << "as old as the delay: untouched";
    // ((T - p) 2 - (v - V) 0.5) 0.1 = ((10, 0, 0) 2 - (0, -4, 1) 0.5) 0.1
    EXPECT_NEAR(old->velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(old->velocity.y, 0.2f, 1e-5f);
    EXPECT_NEAR(old->velocity.z, 0.95f, 1e-5f);
    spring.boat = nullptr;
    // Starting from rest leaves no damping term: (0 - 1) x 2 x 0.1 = -0.2.
    old->velocity = KyVector3();
    spring.tick(0.1f, false);
    EXPECT_NEAR(old->velocity.x, -0.2f, 1e-5f) << "without a boat: toward the origin";
    release(s);
}
