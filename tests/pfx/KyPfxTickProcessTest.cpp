// The per-particle tick processes, each ticked on its own over particles of
// chosen ages, and through the pattern where they kill.
#include "KyPfxQuadTestFixture.h"

#include <gtest/gtest.h>

#include <functional>

class KyPfxTickProcessTest : public KyPfxQuadTestFixture {
protected:
    // A running quad pattern with one process `type`, and one particle per
    // age in `ages` (oldest last); the process has not ticked yet.
    KyPfxSystemInstance* withParticles(const char* type, const std::string& properties, std::vector<float> ages) {
        KyPfxSystemInstance* s = make(quadPattern("", process("P", type, properties)));
        if (!s) return nullptr;
        s->start();
        for (float age : ages) {
            auto* p = static_cast<KyPfxQuadParticle*>(pattern(*s).createParticle());
            if (!p) return s;
            p->age = age;
            p->lifespan = 100.0f;
            p->velocity = KyVector3(2.0f, 0.0f, -4.0f);
        }
        return s;
    }
    void done(KyPfxSystemInstance* s) {
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
    // One value per particle, in the order the ages were given.
    static std::vector<float> values(const KyPfxSystemInstance& s, const std::function<float(const KyPfxQuadParticle&)>& f) {
        std::vector<float> out;
        auto live = particles(s);
        for (auto it = live.rbegin(); it != live.rend(); ++it) out.push_back(f(**it));
        return out;
    }
    static float alpha(const KyPfxQuadParticle& p) { return p.color.w; }
};

// Ages are compared strictly with the process's own "Start Delay".
TEST_F(KyPfxTickProcessTest, FadesAndGrowthStartAfterTheirDelay) {
    const struct {
        const char* type;
        const char* properties;
        std::function<float(const KyPfxQuadParticle&)> field;
        float unchanged, changed;  // after dt 0.5 at ages 0.5 and 0.51
    } cases[] = {
        {"KyPfxTickAlpha", R"("Start Delay": 0.5)", &KyPfxTickProcessTest::alpha, 1.0f, 0.5f},
        {"KyPfxTickScale", R"("Start Delay": 0.5, "Rate": 2)", [](const KyPfxQuadParticle& p) { return p.scale; },
         1.0f, 2.0f},
        {"KyPfxTickWorldScaleZ", R"("Start Delay": 0.5, "Rate": -1)",
         [](const KyPfxQuadParticle& p) { return p.worldScaleZ; }, 1.0f, 0.5f},
        {"KyPfxTickLinearAcceleration", R"("Start Delay": 0.5, "Accel Z": 10)",
         [](const KyPfxQuadParticle& p) { return p.velocity.z; }, -4.0f, 1.0f},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = withParticles(c.type, c.properties, {0.5f, 0.51f});
        ASSERT_NE(s, nullptr);
        firstProcess(*s).tick(0.5f, false);
        EXPECT_EQ(values(*s, c.field), (std::vector<float>{c.unchanged, c.changed})) << c.type;
        done(s);
    }
}

// Defaults: in at +1 a second up to age 1 (1 included), out at -1 a second
// after age 2.
TEST_F(KyPfxTickProcessTest, AlphaInOutFadesInUpToAgeOneAndOutAfterTwo) {
    KyPfxSystemInstance* s = withParticles("KyPfxTickAlphaInOut", "", {0.5f, 1.0f, 1.5f, 2.0f, 2.5f});
    ASSERT_NE(s, nullptr);
    for (KyPfxQuadParticle* p : particles(*s)) p->color.w = 0.5f;
    firstProcess(*s).tick(0.25f, false);
    EXPECT_EQ(values(*s, &KyPfxTickProcessTest::alpha), (std::vector<float>{0.75f, 0.75f, 0.5f, 0.5f, 0.25f}));
    done(s);
    // Overlapping windows apply both.
    s = withParticles("KyPfxTickAlphaInOut", R"("Fade In Duration": 3, "Fade Out Start Time": 1)", {2.0f});
    ASSERT_NE(s, nullptr);
    firstProcess(*s).tick(0.25f, false);
    EXPECT_EQ(values(*s, &KyPfxTickProcessTest::alpha), (std::vector<float>{1.0f}));
    done(s);
}

TEST_F(KyPfxTickProcessTest, DampeningStopsDeadWhenAStepWouldOvershoot) {
    const struct {
        float dt, amount, velocityX;
    } cases[] = {{0.25f, 2.0f, 1.0f}, {0.5f, 2.0f, 0.0f}, {0.5f, 40.0f, 0.0f}};
    for (const auto& c : cases) {
        KyPfxSystemInstance* s =
            withParticles("KyPfxTickDampenVelocity", "\"Amount\": " + std::to_string(c.amount), {1.0f});
        ASSERT_NE(s, nullptr);
        firstProcess(*s).tick(c.dt, false);
        EXPECT_FLOAT_EQ(particles(*s)[0]->velocity.x, c.velocityX) << "dt " << c.dt << " amount " << c.amount;
        EXPECT_FLOAT_EQ(particles(*s)[0]->velocity.z, -2.0f * c.velocityX) << "dt " << c.dt << " amount " << c.amount;
        done(s);
    }
}

TEST_F(KyPfxTickProcessTest, TheSpringPullsTowardItsTargetAgainstItsDamping) {
    KyPfxSystemInstance* s = withParticles("KyPfxSpringConstraint",
                                           R"("Spring Coeff": 4, "Damping Coeff": 0.5, "Target X": 10)", {1.0f});
    ASSERT_NE(s, nullptr);
    firstProcess(*s).tick(0.1f, false);
    const KyPfxQuadParticle& p = *particles(*s)[0];
    // ((10 - 0) × 4 - 0.5 × 2) × 0.1 added to 2; z: (0 - 0.5 × -4) × 0.1 added to -4.
    EXPECT_FLOAT_EQ(p.velocity.x, 2.0f + 3.9f);
    EXPECT_FLOAT_EQ(p.velocity.z, -4.0f + 0.2f);
    EXPECT_EQ(p.position, KyVector3()) << "only the velocity changes";
    done(s);
}

// "Soft Kill Fade" does nothing while the system runs; once it stops softly,
// the fade runs for every particle and the quads die when alpha goes below 0.
TEST_F(KyPfxTickProcessTest, SoftKillFadeActsOnlyWhileStopping) {
    KyPfxSystemInstance* s = withParticles("KyPfxSoftKillFade", R"("Rate": -2)", {0.0f, 5.0f});
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 3; ++i) s->tick(0.2f, false);
    EXPECT_EQ(values(*s, &KyPfxTickProcessTest::alpha), (std::vector<float>{1.0f, 1.0f}));
    s->stop(false);
    s->tick(0.25f, false);
    EXPECT_EQ(values(*s, &KyPfxTickProcessTest::alpha), (std::vector<float>{0.5f, 0.5f}));
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 2) << "alpha 0 is not below 0";
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kIdle);
    m_pfx->releaseSystemInstance(s);
}

// A process driving world scale Z below 0 kills the quad in the same tick.
TEST_F(KyPfxTickProcessTest, WorldScaleZBelowZeroKillsTheQuad) {
    KyPfxSystemInstance* s = withParticles("KyPfxTickWorldScaleZ", R"("Rate": -4)", {1.0f});
    ASSERT_NE(s, nullptr);
    s->tick(0.25f, false);
    EXPECT_EQ(s->getParticleCount(), 1) << "world scale Z 0";
    s->tick(0.01f, false);
    EXPECT_EQ(s->getParticleCount(), 0);
    m_pfx->releaseSystemInstance(s);
}
