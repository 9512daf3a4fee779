// Quad and orbit-quad patterns: how their particles move and die, "Start
// Delay", the bounds, and the orbit ring's layout and renewal.
#include "KyPfxOrbitQuadParticle.h"
#include "KyPfxQuadTestFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>

class KyPfxQuadPatternTest : public KyPfxQuadTestFixture {
protected:
    // A started instance of one quad pattern with `properties` and processes.
    KyPfxSystemInstance* startQuads(const std::string& properties, const std::string& processes = "") {
        KyPfxSystemInstance* s = make(quadPattern(properties, processes));
        if (s) s->start();
        return s;
    }
    static KyPfxQuadParticle* add(KyPfxSystemInstance& s, float age, float lifespan) {
        auto* p = static_cast<KyPfxQuadParticle*>(pattern(s).createParticle());
        if (p) p->age = age, p->lifespan = lifespan;
        return p;
    }
};

// One tick of 0.25 s ages 0.5 to 0.75; the death tests run after the
// processes.
TEST_F(KyPfxQuadPatternTest, AParticleDiesOnANegativeAlphaScaleOrWorldScaleZButLivesAtItsLifespan) {
    const struct {
        const char* what;
        float lifespan, alpha, scale, worldScaleZ;
        bool alive;
    } cases[] = {
        {"age equal to lifespan", 0.75f, 1.0f, 1.0f, 1.0f, true},
        {"age past lifespan", 0.7f, 1.0f, 1.0f, 1.0f, false},
        {"negative alpha", 10.0f, -0.01f, 1.0f, 1.0f, false},
        {"negative scale", 10.0f, 1.0f, -0.01f, 1.0f, false},
        {"negative world scale Z", 10.0f, 1.0f, 1.0f, -0.01f, false},
        {"zero alpha, scale and world scale Z", 10.0f, 0.0f, 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = startQuads("");
        ASSERT_NE(s, nullptr);
        KyPfxQuadParticle* p = add(*s, 0.5f, c.lifespan);
        ASSERT_NE(p, nullptr);
        p->color.w = c.alpha, p->scale = c.scale, p->worldScaleZ = c.worldScaleZ;
        s->tick(0.25f, false);
        EXPECT_EQ(s->getParticleCount(), c.alive ? 1 : 0) << c.what;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
    // The survivor at its lifespan goes on the next tick.
    KyPfxSystemInstance* s = startQuads("");
    ASSERT_NE(s, nullptr);
    add(*s, 0.5f, 0.75f);
    s->tick(0.25f, false);
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxQuadPatternTest, ParticlesMoveAgeAndTurn) {
    KyPfxSystemInstance* s = startQuads("");
    ASSERT_NE(s, nullptr);
    KyPfxQuadParticle* p = add(*s, 0.0f, 10.0f);
    ASSERT_NE(p, nullptr);
    p->velocity = KyVector3(1.0f, 2.0f, -4.0f);
    p->angularVelocity = 2.0f;
    s->tick(0.5f, false);
    EXPECT_EQ(p->position, KyVector3(0.5f, 1.0f, -2.0f));
    EXPECT_FLOAT_EQ(p->age, 0.5f);
    EXPECT_FLOAT_EQ(p->rotation, 1.0f);
    m_pfx->releaseSystemInstance(s);
}

// Until the system's time passes "Start Delay" nothing moves, ages, dies or
// runs; the bounds follow the particles all the same.
TEST_F(KyPfxQuadPatternTest, StartDelayFreezesEverythingButTheBounds) {
    KyPfxSystemInstance* s = startQuads(R"("Start Delay": 0.5)", process("Trace", "KyPfxTestTrace"));
    ASSERT_NE(s, nullptr);
    KyPfxQuadParticle* p = add(*s, 2.0f, 1.0f);  // past its lifespan already
    ASSERT_NE(p, nullptr);
    p->velocity = KyVector3(1.0f, 0.0f, 0.0f);
    s->tick(0.25f, false);
    p->position = KyVector3(10.0f, 0.0f, 0.0f);
    s->tick(0.25f, false);  // time 0.5: not past the delay
    EXPECT_EQ(s->getParticleCount(), 1);
    EXPECT_EQ(p->position, KyVector3(10.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p->age, 2.0f);
    EXPECT_TRUE(KyPfxTestTraceInstance::tickOrder.empty());
    EXPECT_FLOAT_EQ(s->getAabb().min.x, 9.5f) << "the box is rebuilt from the particle where it is";
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_EQ(KyPfxTestTraceInstance::tickOrder.size(), 1u);
    m_pfx->releaseSystemInstance(s);
}

// The box grows by (|"Center Offset"| × 0.5 + 0.5) × system scale × particle
// scale around each particle, through the system's matrix in "Object" space.
TEST_F(KyPfxQuadPatternTest, BoundsHoldEveryQuadAndAreZeroWithoutParticles) {
    for (const char* space : {"World", "Object"}) {
        KyPfxSystemInstance* s =
            startQuads(std::string(R"("Center Offset": {"X": 3, "Y": 4}, "Space": ")") + space + "\"");
        ASSERT_NE(s, nullptr);
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(KyVector3(100.0f, 0.0f, 0.0f));
        s->setMatrix(m);
        s->setScale(2.0f);
        const bool object = std::string(space) == "Object";
        s->tick(0.1f, false);
        const KyAabb& empty = pattern(*s).getAabb();
        EXPECT_EQ(empty.min, KyVector3()) << space;
        EXPECT_EQ(empty.max, KyVector3()) << space;
        EXPECT_EQ(s->getAabb().min.x, FLT_MAX) << "the instance's box is the empty box";
        KyPfxQuadParticle* p = add(*s, 0.0f, 10.0f);
        ASSERT_NE(p, nullptr);
        p->position = KyVector3(1.0f, 2.0f, 3.0f);
        p->scale = 0.5f;
        s->tick(0.0f, false);
        const float dx = object ? 100.0f : 0.0f;
        EXPECT_NEAR(s->getAabb().min.x, 1.0f + dx - 3.0f, 1e-5f) << space;
        EXPECT_NEAR(s->getAabb().min.y, -1.0f, 1e-5f) << space;
        EXPECT_NEAR(s->getAabb().max.x, 1.0f + dx + 3.0f, 1e-5f) << space;
        EXPECT_NEAR(s->getAabb().max.z, 6.0f, 1e-5f) << space;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

class KyPfxOrbitTest : public KyPfxQuadTestFixture {
protected:
    KyPfxSystemInstance* startRing(const std::string& properties) {
        KyPfxSystemInstance* s = make(quadPattern(properties, "", "KyPfxOrbitQuadPattern"));
        if (s) s->start();
        return s;
    }
    static std::vector<float> angles(const KyPfxSystemInstance& s) {
        std::vector<float> out;
        for (KyPfxOrbitQuadParticle* p : particles<KyPfxOrbitQuadParticle>(s)) out.push_back(p->orbitAngle);
        return out;
    }
};

// The ring is laid at i × 2π / N on the first tick, thins out as its
// particles die and is laid again only once the last one has gone.
TEST_F(KyPfxOrbitTest, TheRingIsLaidAtEvenAnglesAndRenewedOnlyOnceEmpty) {
    KyPfxSystemInstance* s = startRing(R"("Max Particle Count": 4, "Orbital Radius": 2,
        "Orbital Center": {"X": 0, "Y": 0, "Z": 1}, "Min Lifespan": 0.3, "Max Lifespan": 2)");
    ASSERT_NE(s, nullptr);
    s->tick(0.125f, false);
    const float step = 6.2831855f / 4.0f;
    // Newest first: the last one laid (i = 3) heads the list.
    EXPECT_EQ(angles(*s), (std::vector<float>{3 * step, 2 * step, step, 0.0f}));
    const auto ring = particles<KyPfxOrbitQuadParticle>(*s);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_NEAR(ring[3]->position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(ring[3]->position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(ring[2]->position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(ring[3]->velocity.y, 2.0f, 1e-5f) << "the tangent, as long as the radius";
    float shortest = 10.0f, longest = 0.0f;
    for (const auto* p : ring) shortest = std::fmin(shortest, p->lifespan), longest = std::fmax(longest, p->lifespan);
    ASSERT_LT(shortest, longest) << "the seed gives lifespans that differ";
    int fewest = 4;
    bool renewed = false;
    for (int i = 0; i < 40 && !renewed; ++i) {
        const int before = s->getParticleCount();
        s->tick(0.125f, false);
        if (s->getParticleCount() > before) {
            renewed = true;
            EXPECT_EQ(before, 0) << "a ring with particles left gains none";
        }
        if (!renewed) fewest = std::min(fewest, s->getParticleCount());
    }
    EXPECT_TRUE(renewed);
    EXPECT_EQ(fewest, 0);
    EXPECT_EQ(angles(*s), (std::vector<float>{3 * step, 2 * step, step, 0.0f})) << "the angles start again";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxOrbitTest, ACountOfZeroShowsNothingAndAStartDoesNotRelayTheRing) {
    KyPfxSystemInstance* none = startRing("");
    ASSERT_NE(none, nullptr);
    for (int i = 0; i < 4; ++i) none->tick(0.25f, false);
    EXPECT_EQ(none->getParticleCount(), 0);
    m_pfx->releaseSystemInstance(none);
    m_pfx->removeEffectGroup("G");

    KyPfxSystemInstance* s = startRing(R"("Max Particle Count": 3, "Orbital Velocity": 90, "Min Lifespan": 10,
        "Max Lifespan": 10)");
    ASSERT_NE(s, nullptr);
    s->tick(1.0f, false);
    const std::vector<float> before = angles(*s);
    s->start();
    s->tick(1.0f, false);
    const std::vector<float> after = angles(*s);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], before[i] + 1.5707964f, 1e-5f) << "it goes on circling";
    m_pfx->releaseSystemInstance(s);
}

// A count from data far beyond the particle pool lays what the pool holds and
// stops there, on the first tick, instead of asking for billions of slots.
TEST_F(KyPfxOrbitTest, ACountBeyondThePoolLaysWhatThePoolHolds) {
    KyPfxSystemInstance* s = startRing(R"("Max Particle Count": 2000000000, "Min Lifespan": 10, "Max Lifespan": 10)");
    ASSERT_NE(s, nullptr);
    const auto start = std::chrono::steady_clock::now();
    s->tick(0.125f, false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GT(s->getParticleCount(), 0);
    EXPECT_LT(s->getParticleCount(), 2000000000);
    m_pfx->releaseSystemInstance(s);
}
