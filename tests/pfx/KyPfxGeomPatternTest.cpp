// The geometry pattern: its distance fades, the model colour of a particle,
// where particles are drawn in "World" and "Object" space, its bounds, and
// particles that a process shrinks away.
#include "KyPfxGeomParticle.h"
#include "KyPfxGeomPattern.h"
#include "KyPfxGeomPatternInstance.h"
#include "KyPfxQuadTestFixture.h"

#include <gtest/gtest.h>

namespace {
// Builds a quadPattern of class KyPfxGeomPattern holding one burst that emits `count` particles
// living 9 s, far longer than these tests tick, so none dies of age. `burstProperties` is pasted
// straight behind the particle count and `more` straight behind the burst process, so either must
// be empty or begin with a comma to keep the JSON valid.
std::string pfxGeom(const std::string& patternProperties, const std::string& burstProperties = "",
                    const std::string& more = "", int count = 1) {
    return KyPfxQuadTestFixture::quadPattern(
        patternProperties,
        KyPfxQuadTestFixture::process("Burst", "KyPfxEmitGeomFountainBurst",
                                      R"("Min Lifespan": 9, "Max Lifespan": 9, "Particle Count": )" +
                                          std::to_string(count) + burstProperties) +
            more,
        "KyPfxGeomPattern");
}
}  // namespace

class KyPfxGeomPatternTest : public KyPfxQuadTestFixture {
protected:
    // The cast is unchecked and takes the system's head pattern. It holds because the effects here
    // are made with a single pattern of class KyPfxGeomPattern.
    static KyPfxGeomPatternInstance& geom(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxGeomPatternInstance*>(s.getPatternInstances().getHead());
    }
    // Needs at least one live particle, so the tests tick once and mostly check the count before
    // they call it.
    static KyPfxGeomParticle& first(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxGeomParticle*>(geom(s).getParticles().getHead());
    }
    // The particle's fade seen from `eye`; -1 when it is skipped.
    static float fadeFrom(const KyPfxSystemInstance& s, const KyVector3& eye) {
        // placeParticle fills world, distance and fade through references and returns false for a
        // particle that is not to be drawn. The fades expected here lie between 0 and 1, so -1
        // cannot be mistaken for one.
        KyMatrix world;
        float distance = 0.0f, fade = 0.0f;
        return geom(s).placeParticle(first(s), eye, world, distance, fade) ? fade : -1.0f;
    }
};

TEST_F(KyPfxGeomPatternTest, DistanceFadesHideNearAndFarParticlesAndOneAtTheEye) {
    // The near fade rises from its min to its max: at 15 between 10 and 20 it is (15 - 10) / 10 =
    // 0.5. The far fade falls: at 125 between 100 and 200 it is (200 - 125) / 100 = 0.75. At 10
    // and at 200 the fade would be 0, and the particle is skipped. Without fades only distance 0
    // skips it; even the square of 1e18, 1e36, still fits in a float.
    const struct {
        const char* fades;
        float distance;
        float fade;  // -1: skipped
    } cases[] = {
        {"", 0.0f, -1.0f},
        {"", 0.001f, 1.0f},
        {"", 1e18f, 1.0f},
        {R"("Near Fade Min": 10, "Near Fade Max": 20)", 15.0f, 0.5f},
        {R"("Near Fade Min": 10, "Near Fade Max": 20)", 10.0f, -1.0f},
        {R"("Near Fade Min": 10, "Near Fade Max": 20)", 25.0f, 1.0f},
        {R"("Far Fade Min": 100, "Far Fade Max": 200)", 125.0f, 0.75f},
        {R"("Far Fade Min": 100, "Far Fade Max": 200)", 200.0f, -1.0f},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(pfxGeom(c.fades));
        ASSERT_NE(s, nullptr);
        s->start();
        s->tick(0.001f, false);
        ASSERT_EQ(s->getParticleCount(), 1);
        // The eye stands c.distance along negative Y from the origin, so the expected fades hold
        // as long as the burst lays its particle at the origin and the one short tick does not
        // move it.
        EXPECT_FLOAT_EQ(fadeFrom(*s, KyVector3(0.0f, -c.distance, 0.0f)), c.fade) << c.fades << " at " << c.distance;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

TEST_F(KyPfxGeomPatternTest, TheModelColourIsTintTimesParticleColourTimesFadeInBytes) {
    // In the first row 0.5 x 255 = 127.5 rounds up to 128. In the second the fade scales the three
    // colours as well as alpha. In the third 2 x 1 is clamped to 255 and 1 x -1 to 0, so values
    // outside 0 to 1 do not wrap around in the byte.
    const struct {
        KyVector4 tint, color;
        float fade;
        KyColor expected;
    } cases[] = {
        {{1.0f, 0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, 1.0f, {255, 128, 255, 128}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, {128, 128, 128, 128}},
        {{2.0f, 1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 0.0f, 1.0f}, 1.0f, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const KyColor got = KyPfxGeomPatternInstance::modelColor(c.tint, c.color, c.fade);
        // The words compare the four channels at once; the casts to int make a failure print
        // numbers instead of characters.
        EXPECT_EQ(got.toWord(), c.expected.toWord())
            << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

// "Object" particles live in the system's frame: moving the system carries
// them and their bounds; "World" particles stay where they were laid.
TEST_F(KyPfxGeomPatternTest, ObjectParticlesMoveWithTheSystemAndWorldParticlesStay) {
    for (const char* space : {"Object", "World"}) {
        // Zero velocity keeps the particle where it was laid, so a change of its place can come
        // only from the system's matrix.
        KyPfxSystemInstance* s = make(pfxGeom(std::string(R"("Space": ")") + space + "\"",
                                              R"(, "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 0},
                                                 "Min Scale": 2, "Max Scale": 2)"));
        ASSERT_NE(s, nullptr);
        s->setScale(3.0f);
        s->start();
        // This tick emits the particle while the system still stands at the origin. Moving the
        // system before it would lay the "World" particle elsewhere and spoil the comparison.
        s->tick(0.001f, false);
        KyMatrix moved = KyMatrix::kIdentity;
        moved.setTranslation(KyVector3(10.0f, 0.0f, 0.0f));
        s->setMatrix(moved);
        // The second tick rebuilds the bounds after the move; getAabb is read below and would
        // otherwise still hold the box of the first tick.
        s->tick(0.001f, false);
        const bool object = std::string(space) == "Object";
        const float x = object ? 10.0f : 0.0f;
        KyMatrix world;
        float distance = 0.0f, fade = 0.0f;
        // The eye is kept off the particle, because a particle exactly at the eye is skipped and
        // the call would return false.
        ASSERT_TRUE(geom(*s).placeParticle(first(*s), KyVector3(0.0f, -10.0f, 0.0f), world, distance, fade));
        EXPECT_EQ(world.getTranslation(), KyVector3(x, 0.0f, 0.0f)) << space;
        // The length of a matrix row is the scale along that axis: 3 for the system times 2 for
        // the particle gives 6, in both spaces.
        EXPECT_FLOAT_EQ(world.getRow(0).length(), 6.0f) << "system scale x particle scale";
        EXPECT_FLOAT_EQ(s->getAabb().getCenter().x, x) << space;
        EXPECT_EQ(s->getAabb().getHalfExtents(), KyVector3(0.0f, 0.0f, 0.0f)) << "no model, no radius";
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

TEST_F(KyPfxGeomPatternTest, AParticleShrunkBelowZeroGoesInThatTickAndLeavesTheBounds) {
    // Two particles are laid between X 0 and 4, and a second process shrinks them by 10 per second
    // once its start delay of 0.05 s has passed.
    KyPfxSystemInstance* s = make(pfxGeom(
        "", R"(, "Min Position": {"X": 0, "Y": 0, "Z": 0}, "Max Position": {"X": 4, "Y": 0, "Z": 0})",
        "," + process("Shrink", "KyPfxTickScale", R"("Rate": -10, "Start Delay": 0.05)"), 2));
    ASSERT_NE(s, nullptr);
    s->start();
    // Time 0.01 is still inside the shrink delay, so both particles must survive this tick.
    s->tick(0.01f, false);
    ASSERT_EQ(s->getParticleCount(), 2);
    s->tick(0.2f, false);
    EXPECT_EQ(s->getParticleCount(), 0) << "scale 1 - 10 x 0.2 < 0";
    EXPECT_EQ(s->getAabb().min, KyVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f)) << "no particle, no box";
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxGeomPatternTest, TheGeometryFountainSpinsItsParticlesAndOrientDirTurnsThemAlongTheirFlight) {
    // At 10 particles per second a tick of 0.1 s yields exactly one, and the max spawn count of 1
    // keeps later ticks from adding another. The head particle is therefore the same one
    // throughout.
    const std::string fountain = process("Emit", "KyPfxEmitGeomFountain", R"("Spawn Per Second": 10,
        "Max Spawn Count": 1, "Min Angular Velocity": {"X": 0, "Y": 0, "Z": 90}, "Max Angular Velocity": {"X": 0, "Y": 0, "Z": 90},
        "Min Linear Velocity": {"X": 5, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 5, "Y": 0, "Z": 0})");
    KyPfxSystemInstance* s = make(quadPattern("", fountain, "KyPfxGeomPattern"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    ASSERT_EQ(s->getParticleCount(), 1);
    s->tick(0.05f, false);
    // The 90 in the data is in degrees per second and the rotation in radians: 0.05 s x 1.5707964
    // is about 0.0785. Had the particle also turned in its birth tick of 0.1 s, the result would
    // be about 0.2356.
    EXPECT_NEAR(first(*s).rotation.z, 0.05f * 1.5707964f, 1e-5f) << "spun from the tick after its birth";
    m_pfx->releaseSystemInstance(s);
    m_pfx->removeEffectGroup("G");

    s = make(quadPattern("", fountain + "," + process("Orient", "KyPfxOrientDirGeom"), "KyPfxGeomPattern"));
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    ASSERT_EQ(s->getParticleCount(), 1);
    const KyPfxGeomParticle& g = first(*s);
    // The emitter gave it 90 about Z, so the zero shows that the orient process clears the spin,
    // which would otherwise turn the particle away from its flight.
    EXPECT_EQ(g.angularVelocity, KyVector3(0.0f, 0.0f, 0.0f));
    KyMatrix turned;
    turned.setEulerAngles(g.rotation);
    // Row 1 of the matrix is the turned Y axis. The velocity points along X, so an aligned axis
    // has x = 1.
    const KyVector3 y = turned.getRow(1);
    EXPECT_NEAR(y.x, 1.0f, 1e-5f) << "its Y axis along the velocity";
    m_pfx->releaseSystemInstance(s);
}
