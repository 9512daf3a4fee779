// Fountains: defaults, emission timing, spawn limits and factors, the camera
// distance test, the order of the random draws, placement by the system and
// the directional member.
#include "KyPfxEmitFountainInstance.h"
#include "KyPfxQuadTestFixture.h"

#include <gtest/gtest.h>


namespace {
std::string pfxFountain(const std::string& properties, const char* type = "KyPfxEmitQuadFountain") {
    return KyPfxQuadTestFixture::quadPattern("", KyPfxQuadTestFixture::process("Emit", type, properties));
}
}  // namespace

class KyPfxFountainTest : public KyPfxQuadTestFixture {
protected:
    static KyPfxEmitFountainInstance& fountain(const KyPfxSystemInstance& s) {
        return static_cast<KyPfxEmitFountainInstance&>(firstProcess(s));
    }
};

TEST_F(KyPfxFountainTest, DefaultsEmitTenASecondRisingWhiteForOneSecond) {
    KyPfxSystemInstance* s = make(pfxFountain(""));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    auto live = particles(*s);
    ASSERT_EQ(live.size(), 1u);
    const KyPfxQuadParticle& p = *live[0];
    EXPECT_FLOAT_EQ(p.age, 0.1f);
    EXPECT_FLOAT_EQ(p.lifespan, 1.0f);
    EXPECT_EQ(p.position, KyVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(p.velocity, KyVector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(p.color, KyVector4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    EXPECT_FLOAT_EQ(p.worldScaleZ, 1.0f);
    for (int i = 0; i < 4; ++i) s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 5) << "ten a second";
    EXPECT_FLOAT_EQ(particles(*s).back()->position.z, 2.0f) << "the first one rose on each of the later ticks";
    m_pfx->releaseSystemInstance(s);
}

// 10 a second, one tick of 0.25 s from an empty accumulator: 2.5 particles
// owed, three emitted at the ages of their due moments, half a particle left.
TEST_F(KyPfxFountainTest, ATickEmitsEveryDueParticleAtItsAge) {
    KyPfxSystemInstance* s = make(pfxFountain(""));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.25f, false);
    const auto live = particles(*s);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_FLOAT_EQ(live[2]->age, 0.25f) << "the oldest";
    EXPECT_FLOAT_EQ(live[1]->age, 0.15f);
    EXPECT_FLOAT_EQ(live[0]->age, 0.05f);
    EXPECT_FLOAT_EQ(fountain(*s).getSpawnAccumulator(), -0.5f);
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 4) << "the next one was due half a particle later";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxFountainTest, MaxSpawnCountLimitsEachStartAndTheCountFactorScalesIt) {
    const struct {
        float countFactor;
        int perStart;
    } cases[] = {{1.0f, 5}, {0.5f, 3}, {0.1f, 1}, {2.0f, 10}};
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(pfxFountain(R"("Max Spawn Count": 5, "Spawn Per Second": 100, "Max Lifespan": 50,
                                                     "Min Lifespan": 50)"));
        ASSERT_NE(s, nullptr);
        fountain(*s).spawnCountFactor = c.countFactor;
        s->start();
        for (int i = 0; i < 20; ++i) s->tick(0.1f, false);
        EXPECT_EQ(s->getParticleCount(), c.perStart) << "factor " << c.countFactor;
        EXPECT_EQ(fountain(*s).getSpawnedCount(), c.perStart);
        s->start();
        for (int i = 0; i < 20; ++i) s->tick(0.1f, false);
        EXPECT_EQ(s->getParticleCount(), 2 * c.perStart) << "a start re-arms it";
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

TEST_F(KyPfxFountainTest, ARateFactorOfZeroStopsEmissionWithoutAReset) {
    KyPfxSystemInstance* s = make(pfxFountain(R"("Min Lifespan": 50, "Max Lifespan": 50)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.25f, false);
    KyPfxEmitFountainInstance& f = fountain(*s);
    f.spawnRateFactor = 0.0f;
    for (int i = 0; i < 10; ++i) s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 3);
    EXPECT_EQ(f.getSpawnedCount(), 3);
    EXPECT_FLOAT_EQ(f.getSpawnAccumulator(), -0.5f);
    f.spawnRateFactor = 1.0f;
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 4) << "emission goes on where it stopped";
    m_pfx->releaseSystemInstance(s);
}

// Particles due while no camera is near are lost, not caught up; effects
// ticked for the UI skip the test.
TEST_F(KyPfxFountainTest, WithNoCameraInRangeTheDueParticlesAreDrainedForGood) {
    KyPfxSystemInstance* s = make(pfxFountain(R"("Spawn Distance": 50, "Min Lifespan": 50, "Max Lifespan": 50)"));
    ASSERT_NE(s, nullptr);
    placeCamera(KyVector3(0.0f, -50.0f, 0.0f));  // exactly at the distance: not nearer
    s->start();
    for (int i = 0; i < 10; ++i) s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_LE(fountain(*s).getSpawnAccumulator(), 0.0f);
    placeCamera(KyVector3(0.0f, -49.0f, 0.0f));
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 1) << "only the particle due now";
    placeCamera(KyVector3(0.0f, -500.0f, 0.0f));
    s->tick(0.1f, true);
    EXPECT_EQ(s->getParticleCount(), 2) << "a UI effect emits wherever the cameras are";
    m_viewports->setViewportCount(0);
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), 2) << "no viewport, no camera in range";
    m_pfx->releaseSystemInstance(s);
}

// Every value comes from the global generator in a fixed order: lifespan,
// colour (one draw), scale, position x y z, velocity x y z, then the six quad
// extras; "World" particles are placed by the system and carry its velocity.
TEST_F(KyPfxFountainTest, DrawsComeInTheirOrderAndWorldParticlesArePlacedByTheSystem) {
    KyPfxSystemInstance* s = make(pfxFountain(R"(
        "Min Lifespan": 1, "Max Lifespan": 3, "Min Color": {"R": 0, "G": 0, "B": 0, "A": 0},
        "Max Color": {"R": 255, "G": 255, "B": 255, "A": 255},
        "Min Scale": 2, "Max Scale": 4, "Min Position": {"X": -1, "Y": -2, "Z": -3}, "Max Position": {"X": 1, "Y": 2, "Z": 3},
        "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 10, "Y": 20, "Z": 30},
        "Min Rotation": 0, "Max Rotation": 90, "Min Angular Velocity": -180, "Max Angular Velocity": 180,
        "Min World Scale Z": 1, "Max World Scale Z": 2, "Min Directional Stretch": 0, "Max Directional Stretch": 5,
        "Min Tile Offset U": 0, "Max Tile Offset U": 0.5, "Min Tile Offset V": -1, "Max Tile Offset V": 1)"));
    ASSERT_NE(s, nullptr);
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation(KyVector3(100.0f, 0.0f, 0.0f));
    s->setMatrix(m);
    s->setLinearVelocity(KyVector3(7.0f, 0.0f, 0.0f));
    s->start();
    KyRand expected(kPfxTestSeed);
    s->tick(0.1f, false);
    const auto live = particles(*s);
    ASSERT_EQ(live.size(), 1u);
    const KyPfxQuadParticle& p = *live[0];
    auto lerp = [&](float a, float b) { return a + (b - a) * expected.rand(); };
    EXPECT_FLOAT_EQ(p.lifespan, lerp(1, 3));
    const float c = lerp(0, 1);
    EXPECT_NEAR(p.color.x, c, 1e-6f);
    EXPECT_NEAR(p.color.w, c, 1e-6f) << "one draw for all four channels";
    EXPECT_FLOAT_EQ(p.scale, lerp(2, 4));
    const float px = lerp(-1, 1), py = lerp(-2, 2), pz = lerp(-3, 3);
    EXPECT_NEAR(p.position.x, px + 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.position.y, py);
    EXPECT_FLOAT_EQ(p.position.z, pz);
    const float vx = lerp(0, 10), vy = lerp(0, 20), vz = lerp(0, 30);
    EXPECT_FLOAT_EQ(p.velocity.x, vx + 7.0f) << "the system's velocity is added";
    EXPECT_FLOAT_EQ(p.velocity.y, vy);
    EXPECT_FLOAT_EQ(p.velocity.z, vz);
    EXPECT_NEAR(p.rotation, lerp(0, 90) * 0.017453292f, 1e-5f);
    EXPECT_NEAR(p.angularVelocity, lerp(-180, 180) * 0.017453292f, 1e-5f);
    EXPECT_FLOAT_EQ(p.worldScaleZ, lerp(1, 2));
    EXPECT_FLOAT_EQ(p.directionalStretch, lerp(0, 5));
    EXPECT_FLOAT_EQ(p.tileOffsetU, lerp(0, 0.5f));
    EXPECT_FLOAT_EQ(p.tileOffsetV, lerp(-1, 1));
    EXPECT_EQ(KyRand::global().getState(), expected.getState()) << "fifteen draws, no more";
    m_pfx->releaseSystemInstance(s);
}

// Absurd rates owe at most a pool's worth of particles in one tick; past
// 2^24 owed, taking one away would not change the float, and the emission
// loop would never end.
TEST_F(KyPfxFountainTest, AHugeRateEndsItsTick) {
    KyPfxSystemInstance* s = make(pfxFountain(R"("Spawn Per Second": 1e30)"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    EXPECT_EQ(s->getParticleCount(), KyPfxResources::Config().pools[KyPfxResources::kParticles].count);
    EXPECT_LE(fountain(*s).getSpawnAccumulator(), 0.0f);
    m_pfx->releaseSystemInstance(s);
}

// The directional member turns each velocity to point from the emitter to
// the particle at the speed drawn; one born exactly at the emitter has no
// such direction and keeps the velocity drawn for it (no NaN).
TEST_F(KyPfxFountainTest, DirectionalParticlesFlyAwayAndOneAtTheEmitterKeepsItsVelocity) {
    const struct {
        const char* space;
        const char* position;
        KyVector3 velocity;  // expected, relative to the system's own velocity
    } cases[] = {
        {"World", R"({"X": 3, "Y": 4, "Z": 0})", {3.0f, 4.0f, 0.0f}},
        {"Object", R"({"X": 0, "Y": 0, "Z": -2})", {0.0f, 0.0f, -5.0f}},
        {"World", R"({"X": 0, "Y": 0, "Z": 0})", {0.0f, 0.0f, 5.0f}},
        {"Object", R"({"X": 0, "Y": 0, "Z": 0})", {0.0f, 0.0f, 5.0f}},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.space) + " " + c.position;
        const std::string fountainProperties =
            std::string(R"("Min Position": )") + c.position + R"(, "Max Position": )" + c.position;
        KyPfxSystemInstance* s = make(quadPattern(std::string(R"("Space": ")") + c.space + "\"",
                                                  process("Emit", "KyPfxEmitDirectionalQuadFountain", fountainProperties)));
        ASSERT_NE(s, nullptr);
        // In "World" space the system's own velocity is carried on top.
        const KyVector3 carried = std::string(c.space) == "World" ? KyVector3(0.0f, 1.0f, 0.0f) : KyVector3();
        s->setLinearVelocity(carried);
        s->start();
        s->tick(0.1f, false);
        const auto live = particles(*s);
        ASSERT_EQ(live.size(), 1u) << where;
        const KyVector3 v = live[0]->velocity - carried;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-5f) << where;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-5f) << where;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-5f) << where;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}
