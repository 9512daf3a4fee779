// The ragdoll splash: the rate from the bodies' speeds and submersion, the
// choice of body by weight, the speed threshold, the velocity taken from a
// body and the camera test on the first body.
#include "KyGamePfxTestFixture.h"
#include "KyPfxEmitRagdollSplashQuadFountainInstance.h"
#include "KyRagdollIF.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Feeds the splash emitter from a ragdoll double that only reports a list of bodies, each with a
// position, a velocity and a submerged fraction. A test fills the list, then splash() links the
// ragdoll and starts the effect, and run() ticks it and returns the live count. A body's weight is
// its speed times its submerged fraction once it is faster than 10 m/s; the weights scale the
// emission rate and decide which body a particle is born at.
class BodiesRagdoll final : public KyRagdollIF {
public:
    struct Body {
        KyVector3 position, velocity;
        float submerged = 0.0f;
    };
    bool create(KySkeleton*, const KyFastContainer&, KyEntity*, const CreateParams&) override { return true; }
    void startSimulation(const KyMatrix&, const KyMatrix*, int32_t, const KyVector3&, const KyVector3&) override {}
    void stopSimulation() override {}
    bool isSimulating() const override { return true; }
    void getBoneMatrices(const KyMatrix&, KyMatrix*, int32_t) const override {}
    int32_t getBodyCount() const override { return int32_t(bodies.size()); }
    // The index goes unchecked into the vector, so callers must keep it within 0 and
    // getBodyCount() - 1.
    bool getBodyState(int32_t i, KyVector3& p, KyVector3& v, float& s) const override {
        p = bodies[size_t(i)].position, v = bodies[size_t(i)].velocity, s = bodies[size_t(i)].submerged;
        return true;
    }
    std::vector<Body> bodies;
};
}  // namespace

class KyPfxRagdollSplashTest : public KyGamePfxTestFixture {
protected:
    // The lifespan of 100 s outlasts the longest run, 30 s, so the live count is the total emitted
    // since the start.
    KyPfxSystemInstance* splash() {
        KyPfxSystemInstance* s = make(quadPattern(
            "", process("Splash", "KyPfxEmitRagdollSplashQuadFountain",
                        R"("Spawn Per Second": 10, "Min Lifespan": 100, "Max Lifespan": 100)")));
        if (!s) return nullptr;
        EXPECT_EQ(s->setSplashRagdoll(&ragdoll), 1);
        s->start();
        return s;
    }
    // Adding 0.5 rounds to the nearest whole tick, so a float product just under a whole number
    // loses none. The count covers earlier runs of the same instance too.
    int run(KyPfxSystemInstance& s, float seconds) {
        for (int i = 0; i < int(seconds * 10.0f + 0.5f); ++i) s.tick(0.1f, false);
        return s.getParticleCount();
    }
    void release(KyPfxSystemInstance* s) {
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
    BodiesRagdoll ragdoll;
};

TEST_F(KyPfxRagdollSplashTest, AFastHalfSubmergedBodyEmitsSpeedTimesSubmersionTimesTheRate) {
    ragdoll.bodies = {{KyVector3(1.0f, 2.0f, 0.0f), KyVector3(12.0f, 0.0f, 0.0f), 0.5f}};
    KyPfxSystemInstance* s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(run(*s, 1.0f), 60) << "weight 6 x 10 a second";
    for (const KyPfxQuadParticle* p : particles(*s)) {
        // Only y is compared with the birthplace, because the particles travel along x after
        // birth.
        EXPECT_FLOAT_EQ(p->position.y, 2.0f) << "born at the body";
        EXPECT_FLOAT_EQ(p->velocity.x, 12.0f);
    }
    release(s);
}

TEST_F(KyPfxRagdollSplashTest, BodiesAtOrBelowTheLeastSpeedAndDryBodiesEmitNothing) {
    // The limit is strict and applies to the length of the velocity: (6, 8, 0) is exactly 10 m/s
    // and emits nothing. The third body is fast enough, but dry, so its weight is 0.
    const struct {
        KyVector3 velocity;
        float submerged;
    } cases[] = {{{10.0f, 0.0f, 0.0f}, 1.0f}, {{6.0f, 8.0f, 0.0f}, 1.0f}, {{0.0f, 30.0f, 0.0f}, 0.0f}};
    for (const auto& c : cases) {
        ragdoll.bodies = {{KyVector3(), c.velocity, c.submerged}};
        KyPfxSystemInstance* s = splash();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(run(*s, 1.0f), 0) << c.velocity.x << " " << c.velocity.y;
        release(s);
    }
}

TEST_F(KyPfxRagdollSplashTest, ParticlesGoToBodiesByWeight) {
    // Weights 1 (11 m/s, 1/11 under) and 3 (12 m/s, a quarter under).
    ragdoll.bodies = {{KyVector3(-5.0f, 0.0f, 0.0f), KyVector3(0.0f, 11.0f, 0.0f), 1.0f / 11.0f},
                      {KyVector3(5.0f, 0.0f, 0.0f), KyVector3(0.0f, 12.0f, 0.0f), 0.25f}};
    KyPfxSystemInstance* s = splash();
    ASSERT_NE(s, nullptr);
    // The weights add up: (1 + 3) x 10 a second x 30 s = 1200. Both bodies move along y only, so
    // the sign of x still tells which one a particle came from.
    ASSERT_EQ(run(*s, 30.0f), 1200);
    int first = 0;
    for (const KyPfxQuadParticle* p : particles(*s))
        if (p->position.x < 0.0f) ++first;
    // The expected spread is sqrt(1200 x 0.25 x 0.75) = 15, so the tolerance is three standard
    // deviations.
    EXPECT_NEAR(first, 300, 45) << "about a quarter";
    release(s);
}

TEST_F(KyPfxRagdollSplashTest, ABodysVerticalVelocityStaysOutOfItsParticles) {
    // The horizontal speed is only 5 m/s; it is the fall that lifts the whole speed to about 20.6,
    // past the limit. The vertical part thus counts for the rate though not for the particles'
    // velocity.
    ragdoll.bodies = {{KyVector3(), KyVector3(3.0f, 4.0f, -20.0f), 1.0f}};
    KyPfxSystemInstance* s = splash();
    ASSERT_NE(s, nullptr);
    run(*s, 0.2f);
    ASSERT_FALSE(particles(*s).empty());
    for (const KyPfxQuadParticle* p : particles(*s))
        EXPECT_EQ(p->velocity, KyVector3(3.0f, 4.0f, 5.0f)) << "the drawn (0, 0, 5) plus the body's horizontal part";
    release(s);
}

TEST_F(KyPfxRagdollSplashTest, OnlyTheFirstBodysDistanceFromTheCamerasCounts) {
    // The first body is still and dry and could emit nothing itself, yet its distance silences the
    // second, whose weight of 20 would give 200 a second.
    ragdoll.bodies = {{KyVector3(0.0f, 600.0f, 0.0f), KyVector3(), 0.0f},
                      {KyVector3(), KyVector3(20.0f, 0.0f, 0.0f), 1.0f}};
    KyPfxSystemInstance* s = splash();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(run(*s, 1.0f), 0) << "the camera is 10 m from the second body but 610 m from the first";
    s->setSplashRagdoll(nullptr);
    EXPECT_EQ(run(*s, 1.0f), 0) << "unlinked";
    release(s);
}
