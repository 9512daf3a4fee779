// The trail pattern: its laying rate (one point a tick at most, the
// remainder carried), the camera distance, the newest point glued to the
// emitter and its least alpha, the tail dropped once faded, soft and hard
// stops, lifespans that give no rate, the fade and the bounds.
#include "KyMathUtil.h"
#include "KyPfxQuadTestFixture.h"
#include "KyPfxResources.h"
#include "KyPfxTrailParticle.h"
#include "KyPfxTrailPattern.h"
#include "KyPfxTrailPatternInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
std::string pfxTrail(const std::string& properties) {
    return KyPfxQuadTestFixture::quadPattern(properties, "", "KyPfxTrailPattern");
}
}  // namespace

class KyPfxTrailPatternTest : public KyPfxQuadTestFixture {
protected:
    static KyPfxTrailPatternInstance& trail(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxTrailPatternInstance*>(s.getPatternInstances().getHead());
    }
    // Points laid by one tick.
    int tickLaying(KyPfxSystemInstance& s, float dt, bool ui = false) {
        KyPfxResources& pools = m_pfx->getResources();
        pools.particlesCreatedThisFrame = 0;
        s.tick(dt, ui);
        return pools.particlesCreatedThisFrame;
    }
    static std::vector<float> alphas(const KyPfxSystemInstance& s) {
        std::vector<float> out;
        for (const KyPfxParticle* p = trail(s).getParticles().getHead(); p; p = p->getNext())
            out.push_back(p->color.w);
        return out;
    }
};

// "Max Particle Count" 20 over "Lifespan" 2 s: 10 points a second. The first
// point leaves nothing owed; from the second on the remainder stays in
// (-1, 0]; a tick owing many points still lays one.
TEST_F(KyPfxTrailPatternTest, PointsAreLaidAtCountOverLifespanButNeverTwoInOneTick) {
    KyPfxSystemInstance* s = make(pfxTrail(R"("Max Particle Count": 20, "Lifespan": 2)"));
    ASSERT_NE(s, nullptr);
    s->start();
    KyPfxTrailPatternInstance& t = trail(*s);
    EXPECT_EQ(tickLaying(*s, 0.05f), 1);
    EXPECT_EQ(t.getSpawnAccumulator(), 0.0f) << "the first point owes nothing";
    EXPECT_EQ(tickLaying(*s, 0.05f), 1);
    EXPECT_FLOAT_EQ(t.getSpawnAccumulator(), -0.5f);
    int laid = 0;
    for (int i = 0; i < 20; ++i) {
        const int now = tickLaying(*s, 0.05f);
        EXPECT_LE(now, 1);
        laid += now;
        EXPECT_GT(t.getSpawnAccumulator(), -1.0f);
        EXPECT_LE(t.getSpawnAccumulator(), 0.0f);
    }
    EXPECT_EQ(laid, 10) << "one second at 10 a second";

    // 2.5 s owe 25 points: one is laid and the remainder kept in (-1, 0].
    EXPECT_EQ(tickLaying(*s, 2.5f), 1);
    EXPECT_GT(t.getSpawnAccumulator(), -1.0f);
    EXPECT_LE(t.getSpawnAccumulator(), 0.0f);
    m_pfx->releaseSystemInstance(s);
}

// A "Lifespan" of 0 or below has no finite rate: such a trail lays nothing
// (and its tick ends), as does a count of 0; a huge rate still lays one.
TEST_F(KyPfxTrailPatternTest, TrailsWithoutAFiniteRateLayNothingAndAHugeRateLaysOne) {
    const struct {
        const char* properties;
        int laid;
    } cases[] = {
        {R"("Max Particle Count": 20, "Lifespan": 0)", 0},
        {R"("Max Particle Count": 20, "Lifespan": -1)", 0},
        {R"("Max Particle Count": 20, "Lifespan": 1e-45)", 0},
        {R"("Lifespan": 2)", 0},
        {R"("Max Particle Count": 2000000000, "Lifespan": 1e-20)", 1},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(pfxTrail(c.properties));
        ASSERT_NE(s, nullptr);
        s->start();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tickLaying(*s, 0.1f), c.laid) << c.properties;
            EXPECT_TRUE(std::isfinite(trail(*s).getSpawnAccumulator())) << c.properties;
        }
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

// No viewport camera within "Spawn Distance": no point, and the strip lets
// go of the emitter; a UI tick lays regardless.
TEST_F(KyPfxTrailPatternTest, NoPointIsLaidWithoutACameraInRangeUnlessTickedForTheUi) {
    KyPfxSystemInstance* s = make(pfxTrail(R"("Max Particle Count": 10, "Lifespan": 1, "Spawn Distance": 20)"));
    ASSERT_NE(s, nullptr);
    s->start();
    EXPECT_EQ(tickLaying(*s, 0.1f), 1) << "the camera is 10 m away";
    EXPECT_EQ(tickLaying(*s, 0.1f), 1);
    ASSERT_NE(trail(*s).getNewestPoint(), nullptr);

    placeCamera(KyVector3(0.0f, -20.0f, 0.0f));  // exactly at the distance: out of range
    EXPECT_EQ(tickLaying(*s, 0.1f), 0);
    EXPECT_EQ(trail(*s).getNewestPoint(), nullptr) << "detached from the emitter";
    EXPECT_EQ(tickLaying(*s, 0.1f, true), 1);
    m_viewports->setViewportCount(0);
    EXPECT_EQ(tickLaying(*s, 0.1f), 0) << "no viewports at all";
    m_pfx->releaseSystemInstance(s);
}

// The newest point sits at the emitter ("World"), carries its X axis and
// texture coordinate, and its alpha is never below 2^-23 even with a
// transparent "Color": it is never why the point before it is dropped.
TEST_F(KyPfxTrailPatternTest, TheNewestPointFollowsTheEmitterAndNeverFadesBelowItsLeastAlpha) {
    KyPfxSystemInstance* s = make(pfxTrail(
        R"("Max Particle Count": 10, "Lifespan": 1, "Width": 0.5, "Tex Coord Rate": 2,
           "Color": {"R": 255, "G": 128, "B": 0, "A": 0}, "Linear Velocity": {"X": 0, "Y": 0, "Z": 3})"));
    ASSERT_NE(s, nullptr);
    KyMatrix m = KyMathUtil::eulerAnglesToMatrix(KyVector3(0.0f, 0.0f, 1.5707964f));
    m.setTranslation(KyVector3(4.0f, 5.0f, 6.0f));
    s->setMatrix(m);
    s->start();
    for (int i = 0; i < 12; ++i) s->tick(0.1f, false);
    const KyPfxTrailParticle* newest = trail(*s).getNewestPoint();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(static_cast<const KyPfxParticle*>(newest), trail(*s).getParticles().getHead());
    EXPECT_EQ(newest->position, KyVector3(4.0f, 5.0f, 6.0f));
    EXPECT_NEAR(newest->ribbonAxis.x, m.getRow(0).x, 1e-6f);
    EXPECT_NEAR(newest->ribbonAxis.y, m.getRow(0).y, 1e-6f);
    EXPECT_NEAR(newest->velocity.z, 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(newest->scale, 0.5f);
    EXPECT_NEAR(newest->texCoord, -2.0f * 1.1f, 1e-5f) << "-rate × trail time before this tick's step";
    EXPECT_FLOAT_EQ(newest->color.y, 128.0f / 255.0f);
    EXPECT_EQ(newest->color.w, KyPfxTrailPatternInstance::kMinNewestAlpha);
    EXPECT_EQ(trail(*s).getParticleCount(), 2) << "the point before the newest stays; older ones drop";
    m_pfx->releaseSystemInstance(s);
}

// After a soft stop nothing is laid, the trail time stays 0 and the strip
// fades in place: every faded tail goes, one a tick, and the last point at
// once when it is alone; the system then idles.
TEST_F(KyPfxTrailPatternTest, ASoftStopDropsOneFadedTailATickAndTheLonePointAtOnce) {
    KyPfxSystemInstance* s = make(pfxTrail(R"("Max Particle Count": 5, "Lifespan": 0.5)"));
    ASSERT_NE(s, nullptr);
    s->start();
    for (int i = 0; i < 20; ++i) {
        s->tick(0.1f, false);
        // The tail goes only once the point after it has faded, so no point
        // but the tail is ever seen faded.
        const std::vector<float> a = alphas(*s);
        for (size_t k = 0; k + 1 < a.size(); ++k) EXPECT_GT(a[k], 0.0f) << "tick " << i << ", point " << k;
    }
    const int32_t before = trail(*s).getParticleCount();
    ASSERT_GE(before, 4);

    s->stop(false);
    std::vector<int32_t> counts;
    for (int i = 0; i < before + 2; ++i) {
        EXPECT_EQ(tickLaying(*s, 5.0f), 0);
        EXPECT_EQ(trail(*s).getTrailTime(), 0.0f);
        EXPECT_EQ(trail(*s).getNewestPoint(), nullptr);
        counts.push_back(trail(*s).getParticleCount());
    }
    for (int32_t i = 0; i < before; ++i) EXPECT_EQ(counts[size_t(i)], before - 1 - i) << "tick " << i;
    EXPECT_EQ(s->getState(), KyPfxSystemInstance::kIdle);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kParticles), 0);

    // A trail of one point is returned on the first tick after the stop.
    s->start();
    s->tick(0.1f, false);
    ASSERT_EQ(trail(*s).getParticleCount(), 1);
    s->stop(false);
    s->tick(0.1f, false);
    EXPECT_EQ(trail(*s).getParticleCount(), 0);
    m_pfx->releaseSystemInstance(s);
}

TEST_F(KyPfxTrailPatternTest, AHardStopReturnsEveryPointAndAStartClearsTheTrailState) {
    KyPfxSystemInstance* s = make(pfxTrail(R"("Max Particle Count": 10, "Lifespan": 1)"));
    ASSERT_NE(s, nullptr);
    s->start();
    for (int i = 0; i < 5; ++i) s->tick(0.1f, false);
    ASSERT_GT(trail(*s).getParticleCount(), 1);
    s->stop(true);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kParticles), 0);
    s->start();
    EXPECT_EQ(trail(*s).getSpawnAccumulator(), 0.0f);
    EXPECT_EQ(trail(*s).getTrailTime(), 0.0f);
    EXPECT_EQ(trail(*s).getNewestPoint(), nullptr);
    m_pfx->releaseSystemInstance(s);
}

// min(fade in, fade out) × the alpha of "Color"; a zero "Fade In Time" is
// no fade-in, a zero fade-out span full alpha up to "Lifespan" and 0 after.
TEST_F(KyPfxTrailPatternTest, TheFadeTakesTheSmallerRampAndZeroSpansAsSteps) {
    const struct {
        const char* properties;
        float age, alpha;
    } cases[] = {
        {R"("Lifespan": 2, "Fade Out Start Time": 2)", 0.0f, 1.0f},
        {R"("Lifespan": 2, "Fade Out Start Time": 2)", 2.0f, 1.0f},
        {R"("Lifespan": 2, "Fade Out Start Time": 2)", 2.01f, 0.0f},
        {R"("Lifespan": 2, "Fade Out Start Time": 3)", 1.0f, 1.0f},
        {R"("Lifespan": 2)", 1.5f, 0.25f},
        {R"("Lifespan": 2, "Fade In Time": 1, "Fade Out Start Time": 2)", 0.25f, 0.25f},
        {R"("Lifespan": 2, "Fade In Time": 1, "Fade Out Start Time": 1)", 1.5f, 0.5f},
        {R"("Lifespan": 2, "Fade Out Start Time": 2, "Color": {"R": 255, "G": 255, "B": 255, "A": 51})", 1.0f, 0.2f},
    };
    for (const auto& c : cases) {
        KyPfxSystemInstance* s = make(pfxTrail(c.properties));
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(trail(*s).getTrailPattern()->fadeAt(c.age), c.alpha, 1e-6f) << c.properties << " at " << c.age;
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

// The box holds every point grown by half its width, through the system's
// matrix in "Object" space; with no points it is the zero box.
TEST_F(KyPfxTrailPatternTest, TheBoxHoldsEveryPointGrownByHalfItsWidth) {
    for (const char* space : {"World", "Object"}) {
        KyPfxSystemInstance* s = make(pfxTrail(std::string(R"("Max Particle Count": 10, "Lifespan": 1, "Width": 2, "Space": ")") +
                                               space + "\""));
        ASSERT_NE(s, nullptr);
        KyMatrix m = KyMatrix::kIdentity;
        s->start();
        // Past the first second the strip holds the last second's points.
        for (int i = 0; i < 17; ++i) {
            m.setTranslation(KyVector3(float(std::max(i - 14, 0)), 0.0f, 0.0f));
            s->setMatrix(m);
            s->tick(0.1f, false);
        }
        const KyAabb& box = trail(*s).getAabb();
        ASSERT_GE(trail(*s).getParticleCount(), 3) << space;
        if (std::string(space) == "World") {
            EXPECT_EQ(box.min, KyVector3(-1.0f, -1.0f, -1.0f));
            EXPECT_EQ(box.max, KyVector3(3.0f, 1.0f, 1.0f));
        } else {
            // Every point sits at the origin of the emitter, now at x = 2.
            EXPECT_EQ(box.min, KyVector3(1.0f, -1.0f, -1.0f));
            EXPECT_EQ(box.max, KyVector3(3.0f, 1.0f, 1.0f));
        }
        s->stop(true);
        s->tick(0.1f, false);
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}
