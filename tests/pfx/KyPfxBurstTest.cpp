// Bursts: the defaults, the one firing per start (delay, camera distance,
// UI), the limits on what one burst lays, and the directional and geometry
// members' turns.
#include "KyMathUtil.h"
#include "KyPfxEmitFountainBurstInstance.h"
#include "KyPfxGeomParticle.h"
#include "KyPfxQuadTestFixture.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Builds a quad pattern with a single process in it. `properties` goes to the burst and
// `patternProperties` to the pattern around it; both are bare JSON members without enclosing
// braces.
std::string pfxBurst(const std::string& properties, const char* type = "KyPfxEmitQuadFountainBurst",
                     const std::string& patternProperties = "") {
    return KyPfxQuadTestFixture::quadPattern(patternProperties,
                                             KyPfxQuadTestFixture::process("Burst", type, properties));
}
// The geometry counterpart of pfxBurst(): the process type and the pattern type change together,
// so the particles laid are KyPfxGeomParticle.
std::string pfxGeomBurst(const std::string& properties, const std::string& patternProperties = "") {
    return KyPfxQuadTestFixture::quadPattern(
        patternProperties, KyPfxQuadTestFixture::process("Burst", "KyPfxEmitGeomFountainBurst", properties),
        "KyPfxGeomPattern");
}
}  // namespace

class KyPfxBurstTest : public KyPfxQuadTestFixture {
protected:
    // The cast is unchecked. It holds because the trees built above have a burst as their only
    // process.
    static KyPfxEmitFountainBurstInstance& burst(const KyPfxSystemInstance& s) {
        return static_cast<KyPfxEmitFountainBurstInstance&>(firstProcess(s));
    }
};

TEST_F(KyPfxBurstTest, TheDefaultBurstLaysTenWhiteParticlesRisingFromTheOriginAtFiveMetresASecond) {
    KyPfxSystemInstance* s = make(pfxBurst(""));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    const auto live = particles(*s);
    ASSERT_EQ(live.size(), 10u);
    for (const KyPfxQuadParticle* p : live) {
        EXPECT_FLOAT_EQ(p->age, 0.0f) << "laid after the pattern moved its particles";
        EXPECT_FLOAT_EQ(p->lifespan, 1.0f);
        EXPECT_EQ(p->position, KyVector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(p->velocity, KyVector3(0.0f, 0.0f, 5.0f));
        EXPECT_EQ(p->color, KyVector4(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_FLOAT_EQ(p->scale, 1.0f);
    }
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 10) << "one burst per start";
    // Laid at age 0 on the first tick, the particles move for the first time on the second: 5 m/s
    // for 0.1 s gives 0.5 m.
    EXPECT_FLOAT_EQ(particles(*s)[0]->position.z, 0.5f);
    m_pfx->releaseSystemInstance(s);
}

// The burst waits while "Spawn Delay" is above the system's time, fires on
// the tick that reaches it, and only a new start fires it again.
TEST_F(KyPfxBurstTest, ItFiresOnceTheDelayIsReachedAndAgainOnlyAfterARestart) {
    // The lifespan of 9 s outlasts the whole test, so counts only grow: 2 after the first burst, 2
    // + 2 = 4 after the restart. The delay and the 0.125 s ticks are exact in binary, so two ticks
    // sum to exactly 0.25 and the test hits the equal case.
    KyPfxSystemInstance* s = make(pfxBurst(R"("Particle Count": 2, "Spawn Delay": 0.25, "Max Lifespan": 9,
                                             "Min Lifespan": 9)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.125f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_FALSE(burst(*s).hasFired());
    s->tick(0.125f, false);
    ASSERT_FLOAT_EQ(s->getCurrentTime(), 0.25f);
    EXPECT_EQ(s->getParticleCount(), 2) << "a delay equal to the time fires";
    EXPECT_TRUE(burst(*s).hasFired());
    s->tick(0.5f, false);
    EXPECT_EQ(s->getParticleCount(), 2) << "a second tick without a restart lays nothing";
    // Starting again without a stop leaves the two live particles in place, which is why the count
    // below is 4 and not 2.
    s->start();
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 4) << "a restart re-arms it";
    m_pfx->releaseSystemInstance(s);
}

// Follows one instance through three starts: too far away, near, and far away but ticked for the
// UI. A burst refused for distance still sets hasFired(), so only start() gives it another chance.
TEST_F(KyPfxBurstTest, WithNoCameraNearTheBurstIsLostForThatStartUnlessTickedForTheUI) {
    KyPfxSystemInstance* s = make(pfxBurst(R"("Particle Count": 3, "Spawn Distance": 5, "Max Lifespan": 9,
                                             "Min Lifespan": 9)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 0) << "the camera stands 10 m away";
    EXPECT_TRUE(burst(*s).hasFired()) << "done, not postponed";
    // 1 m from the emitter, well inside the spawn distance of 5, yet this start's burst is already
    // spent.
    placeCamera(KyVector3(0.0f, -1.0f, 0.0f));
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 0) << "a camera coming near later does not bring it back";
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 3) << "the next start bursts";
    placeCamera(KyVector3(0.0f, -100.0f, 0.0f));
    s->start();
    // The second argument marks a tick for the UI. The camera is now 100 m off, so the three new
    // particles (3 + 3 = 6) can only come from skipping the distance test.
    s->tick(0.1f, true);
    EXPECT_EQ(s->getParticleCount(), 6) << "effects ticked for the UI skip the camera test";
    m_pfx->releaseSystemInstance(s);
}

// Two limits are tried in turn: the pattern's own maximum (50 asked, 7 laid), then the shared
// particle pool.
TEST_F(KyPfxBurstTest, ABurstLaysNoMoreThanThePatternAcceptsAndAHugeCountEndsAtOnce) {
    KyPfxSystemInstance* s = make(pfxBurst(R"("Particle Count": 50, "Max Lifespan": 9, "Min Lifespan": 9)",
                                           "KyPfxEmitQuadFountainBurst", R"("Max Particle Count": 7)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 7);
    m_pfx->releaseSystemInstance(s);
    // The first tree's group is removed before make() is called with the second tree, and the
    // instance made from it is released before that.
    m_pfx->removeEffectGroup("G");

    s = make(pfxBurst(R"("Particle Count": 2000000000, "Max Lifespan": 9, "Min Lifespan": 9)"));
    ASSERT_NE(s, nullptr);
    s->start();
    const auto began = std::chrono::steady_clock::now();
    s->tick(0.1f, false);
    // The bound is generous because it is no speed measurement: it catches a loop that goes on
    // through all two billion requests after the pool has run out.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_EQ(s->getParticleCount(), m_pfx->getResources().getCount(KyPfxResources::kParticles))
        << "the whole pool, then it stops";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxBurstTest, ASoftStoppedSystemBurstsNothingButTheBurstCountsAsDone) {
    KyPfxSystemInstance* s = make(pfxBurst(R"("Spawn Delay": 0.2)"));
    ASSERT_NE(s, nullptr);
    s->start();
    // The soft stop comes before any tick, while the burst is still waiting for its delay. The 0.3
    // s tick then passes the 0.2 s delay, so the burst comes due in a stopped system.
    s->stop(false);
    s->tick(0.3f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_TRUE(burst(*s).hasFired());
    m_pfx->releaseSystemInstance(s);
}

// The directional member points each particle away from the emitter at the
// speed drawn for it (relative to the emitter in "World" space); one born
// exactly at the emitter has no such direction and keeps its velocity.
TEST_F(KyPfxBurstTest, DirectionalParticlesFlyAwayFromTheEmitterAndOneBornOnItKeepsItsVelocity) {
    // Equal minimum and maximum leave nothing to chance, and the drawn speed is 3. In the third
    // case the particle is placed at (5, 2, 0) with the emitter at (5, 0, 0): the direction is +Y,
    // giving (0, 3, 0), and the system's velocity (1, 3, 0) on top makes (1, 6, 0). In "Object"
    // space neither the system's place nor its velocity enters.
    const struct {
        const char* space;
        const char* position;
        KyVector3 expected;
    } cases[] = {
        {"Object", R"({"X": 2, "Y": 0, "Z": 0})", {3.0f, 0.0f, 0.0f}},
        {"Object", R"({"X": 0, "Y": 0, "Z": 0})", {0.0f, 0.0f, 3.0f}},
        {"World", R"({"X": 0, "Y": 2, "Z": 0})", {1.0f, 6.0f, 0.0f}},
        {"World", R"({"X": 0, "Y": 0, "Z": 0})", {1.0f, 3.0f, 3.0f}},
    };
    for (const auto& c : cases) {
        const std::string burstProperties = std::string(R"("Particle Count": 1, "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 3},
            "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 3}, "Min Position": )") + c.position + R"(, "Max Position": )" +
                                            c.position;
        KyPfxSystemInstance* s = make(pfxBurst(burstProperties, "KyPfxEmitDirectionalQuadFountainBurst",
                                               std::string(R"("Space": ")") + c.space + "\""));
        ASSERT_NE(s, nullptr);
        KyMatrix at = KyMatrix::kIdentity;
        // Moving the system off the origin tells "away from the emitter" from "away from the
        // world's origin", which would otherwise give the same direction.
        at.setTranslation(KyVector3(5.0f, 0.0f, 0.0f));
        s->setMatrix(at);
        s->setLinearVelocity(KyVector3(1.0f, 3.0f, 0.0f));
        s->start();
        s->tick(0.001f, false);
        ASSERT_EQ(s->getParticleCount(), 1);
        const KyVector3 v = particles(*s)[0]->velocity;
        // Normalising the zero offset of a particle born on the emitter would divide by zero, so
        // this check names a NaN or infinity directly.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.space << " " << c.position;
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.space << " " << c.position;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.space << " " << c.position;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.space << " " << c.position;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

// Geometry bursts draw rotation and spin per axis; in "World" space the
// system's orientation follows the particle's own rotation.
TEST_F(KyPfxBurstTest, GeometryParticlesTakeTheirRotationAndInWorldSpaceTheSystemsToo) {
    for (const char* space : {"Object", "World"}) {
        KyPfxSystemInstance* s = make(pfxGeomBurst(R"("Particle Count": 1, "Min Rotation": {"X": 30, "Y": 0, "Z": 0},
            "Max Rotation": {"X": 30, "Y": 0, "Z": 0}, "Min Angular Velocity": {"X": 0, "Y": 0, "Z": 10}, "Max Angular Velocity": {"X": 0, "Y": 0, "Z": 10})",
                                                   std::string(R"("Space": ")") + space + "\""));
        ASSERT_NE(s, nullptr);
        // A quarter turn about Z, while the particle's own rotation is 30 degrees about X. With
        // different axes the order of the two matters.
        s->setMatrix(KyMathUtil::eulerAnglesToMatrix(KyVector3(0.0f, 0.0f, 1.5707964f)));
        s->start();
        s->tick(0.001f, false);
        ASSERT_EQ(s->getParticleCount(), 1);
        // The unchecked cast relies on pfxGeomBurst() having built a geometry pattern.
        const auto& g = *static_cast<const KyPfxGeomParticle*>(s->getPatternInstances().getHead()->getParticles().getHead());
        // The particle's matrix stands on the left, so its rotation applies first and the system's
        // second. Swapping the factors gives a different matrix.
        const KyMatrix expected = std::string(space) == "World"
                                      ? KyMathUtil::eulerAnglesToMatrix(KyVector3(0.52359878f, 0.0f, 0.0f)) *
                                            KyMathUtil::eulerAnglesToMatrix(KyVector3(0.0f, 0.0f, 1.5707964f))
                                      : KyMathUtil::eulerAnglesToMatrix(KyVector3(0.52359878f, 0.0f, 0.0f));
        // Matrices are compared instead of angles, since different Euler angles can describe the
        // same orientation. The tolerance also shows that the spin has not acted yet: 0.001 s at
        // 10 degrees a second would add about 1.7e-4 radians, more than the 1e-5 allowed.
        const KyMatrix got = KyMathUtil::eulerAnglesToMatrix(g.rotation);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[r][c], expected[r][c], 1e-5f) << space << " " << r << c;
        // 10 degrees a second is stored as about 0.1745 radians a second.
        EXPECT_NEAR(g.angularVelocity.z, 10.0f * 3.14159265f / 180.0f, 1e-6f) << "degrees per second in data";
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}
