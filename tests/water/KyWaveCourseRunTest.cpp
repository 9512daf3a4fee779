// A headless run on the flat course: one wave of each kind beside the
// course's swell, and a full and a flat wake dragged behind emitters moving
// at 10 m/s, each starting a new segment every quarter second as a boat
// does. Every frame the manager's point queries along their paths must be
// waveCourseRunFinite and show each wave's shape; once the owners let go, every wave
// ends and only the course's swell is left.
#include "KyPointWaveCallbackIF.h"
#include "KyWaterBankedTurnWave.h"
#include "KyWaterBumpWave.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterInfinitePointWave.h"
#include "KyWaterPointWave.h"
#include "KyWaterQuery.h"
#include "KyWaterRampWave.h"
#include "KyWaterWakeWave.h"
#include "KyWaterWhirlpoolWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr float kStep = 1.0f / 30.0f;

struct PointOwner final : KyPointWaveCallbackIF {
    KyWaterPointWave* held = nullptr;
    int expired = 0;
    void onPointWaveExpired(KyWaterPointWave* w) override {
        ++expired;
        if (w == held) {
            held = nullptr;
            w->removeRef();
        }
    }
};

// Drags a wake along +X at 10 m/s on the line y, from x0: the head follows
// the emitter every frame and a new segment starts every 0.25 s; the old
// one is let go and ages out under the manager.
class WakeEmitter {
public:
    WakeEmitter(KyWater& water, float x0, float y, bool flat) : m_water(water), m_x0(x0), m_y(y), m_flat(flat) {
        start();
    }
    ~WakeEmitter() { letGo(); }
    void advance(float t) {
        m_node = node(t);
        if (m_full) m_full->update(m_node);
        if (m_flatWave) m_flatWave->update(m_node);
        if (t - m_segmentStart >= 0.25f) {
            letGo();
            m_segmentStart = t;
            start();
        }
    }
    void letGo() {
        if (m_full) m_full->removeRef();
        if (m_flatWave) m_flatWave->removeRef();
        m_full = nullptr;
        m_flatWave = nullptr;
    }
    float x(float t) const { return m_x0 + 10.0f * t; }

private:
    KyWaterWakeWaveParams node(float t) const {
        KyWaterWakeWaveParams n;
        n.position = {x(t), m_y, 0.0f};
        n.direction = {1.0f, 0.0f};
        n.falloffTime = 3.0f;
        n.decayTime = 1.0f;
        n.magnitude = 0.5f;
        n.range = 8.0f;
        n.speed = 4.0f;
        n.frequency = 6.0f;
        return n;
    }
    void start() {
        const KyWaterWakeWaveDesc desc;
        if (m_flat)
            m_flatWave = m_water.createFlatWakeWave(desc, m_node);
        else
            m_full = m_water.createWakeWave(desc, m_node);
    }

    KyWater& m_water;
    float m_x0, m_y;
    bool m_flat;
    KyWaterWakeWaveParams m_node = node(0.0f);
    float m_segmentStart = 0.0f;
    KyWaterWakeWave* m_full = nullptr;
    KyWaterFlatWakeWave* m_flatWave = nullptr;
};

bool waveCourseRunFinite(const KyWaterPhysicsVertex& v) {
    return std::isfinite(v.height) && std::isfinite(v.velocity.x) && std::isfinite(v.velocity.y) &&
           std::isfinite(v.velocity.z);
}
bool waveCourseRunFinite(const KyWaterRenderVertex& v) {
    return std::isfinite(v.height) && std::isfinite(v.dHdx) && std::isfinite(v.dHdy) && std::isfinite(v.foam);
}
}  // namespace

TEST(WaveCourseRun, EveryKindShapesTheWaterFiniteEveryFrameAndEndsWhenLetGo) {
    KyWaterFlatCourse course;
    KyWater& water = *course.water;

    KyWaterWhirlpoolWaveDesc whirl;
    whirl.position = {300.0f, 0.0f, 0.0f};
    whirl.outerRadius = 20.0f;
    whirl.innerRadius = 5.0f;
    whirl.depth = 10.0f;
    whirl.angularSpeed = 2.0f;
    whirl.linearSpeed = 1.0f;
    whirl.foaminess = 0.5f;
    KyWaterRampWaveDesc ramp;
    ramp.position = {-300.0f, 0.0f, 0.0f};
    ramp.size = {10.0f, 20.0f, 4.0f};
    ramp.transitionRatio = 1.0f;
    ramp.flowSpeed = 1.0f;
    KyWaterPointWaveDesc splash;
    splash.position = {0.0f, 300.0f, 0.0f};  // R0 1, R1 20, c 10: due 11 m out after 1 s
    KyWaterInfinitePointWaveDesc buoy;
    buoy.position = {0.0f, -200.0f, 0.0f};
    KyWaterBumpWaveDesc bump;
    bump.position = {300.0f, 300.0f, 0.0f};
    bump.sizeX = 20.0f;
    bump.sizeY = 10.0f;
    bump.maxHeight = 1.5f;
    bump.lateralDecayRatio = 0.5f;
    KyWaterBankedTurnWaveDesc bank;
    bank.position = {-300.0f, 300.0f, 0.0f};
    bank.innerRadius = 10.0f;
    bank.outerRadius = 20.0f;
    bank.height = 2.0f;
    bank.angularSize = 1.5707964f;
    bank.angularDecayRatio = 0.5f;

    std::vector<KyWaterWave*> held = {water.createWhirlpoolWave(whirl), water.createRampWave(ramp),
                                      water.createInfinitePointWave(buoy), water.createBumpWave(bump),
                                      water.createBankedTurnWave(bank)};
    PointOwner splashOwner;
    splashOwner.held = water.createPointWave(splash);
    splashOwner.held->setCallback(&splashOwner);
    auto full = std::make_unique<WakeEmitter>(water, -300.0f, -300.0f, false);
    auto flat = std::make_unique<WakeEmitter>(water, -300.0f, -400.0f, true);

    // Probes 3 m beside each wake's path at x -280, passed at t 2; the
    // front covers 3 - 0.2 * 8 m at 4 m/s, so the ripple starts 0.35 s
    // later and ends when the age there reaches the 3 s falloff.
    const KyVector3 wakeProbe{-280.0f, -297.0f, 0.0f}, flatProbe{-280.0f, -397.0f, 0.0f};
    const std::vector<KyVector3> probes = {
        {300, 0, 0},   {321, 0, 0},       {312.5f, 0, 0}, {-300, 10, 0},   {-300, -10, 0},  {-300, 0, 0},
        {0, 300, 0},   {11, 300, 0},      {0, 311, 0},    {0, -200, 0},    {15, -200, 0},   {300, 300, 0},
        {300, 305, 0}, {-300, 315, 0},    {-300, 330, 0}, wakeProbe,       flatProbe,       {0, 0, 0},
    };
    float buoyMin = 1e9f, buoyMax = -1e9f, wakeMax = 0.0f, flatFoamMax = 0.0f;
    bool splashArrivedEarly = false, splashSeen = false, wakeEarly = false, wakeLate = false;
    float t = 0.0f;
    for (int frame = 0; frame < 30 * 8; ++frame) {
        t += kStep;
        full->advance(t);
        flat->advance(t);
        water.tick(kStep);
        for (const KyVector3& p : probes) {
            KyWaterPhysicsVertex pv;
            KyWaterRenderVertex rv;
            water.getSurfaceDataAtPoint(pv, p);
            water.getHeightAndSlopeAtPoint(rv, p);
            ASSERT_TRUE(waveCourseRunFinite(pv) && waveCourseRunFinite(rv)) << "frame " << frame << " at " << p.x << "," << p.y;
        }
        KyWaterPhysicsVertex v;
        auto height = [&](float x, float y) { return water.getSurfaceDataAtPoint(v, {x, y, 0.0f}).height; };
        // The still shapes hold every frame.
        EXPECT_NEAR(height(300, 0), -10.0f, 1e-4f);
        EXPECT_EQ(height(321, 0), 0.0f);
        EXPECT_NEAR(height(-300, 10), 2.0f, 1e-4f);
        EXPECT_NEAR(height(-300, -10), -2.0f, 1e-4f);
        EXPECT_NEAR(height(300, 300), 1.5f, 1e-4f);
        EXPECT_NEAR(height(-300, 315), 2.0f, 1e-4f);
        EXPECT_EQ(height(-300, 330), 0.0f);
        // The splash reaches 11 m out after 1 s and stops before 20 m.
        const float ring = height(11, 300);
        if (t < 0.99f && ring != 0.0f) splashArrivedEarly = true;
        if (ring != 0.0f) splashSeen = true;
        EXPECT_EQ(height(20.5f, 300), 0.0f);
        const float b = height(0, -200);
        buoyMin = std::min(buoyMin, b);
        buoyMax = std::max(buoyMax, b);
        // The wake: nothing before the ripple's start or after its falloff.
        const float w = std::fabs(height(wakeProbe.x, wakeProbe.y));
        if (w != 0.0f && t < 2.3f) wakeEarly = true;
        if (w != 0.0f && t > 5.1f) wakeLate = true;
        wakeMax = std::max(wakeMax, w);
        // The flat wake only foams.
        EXPECT_EQ(height(flatProbe.x, flatProbe.y), 0.0f);
        KyWaterRenderVertex r;
        flatFoamMax = std::max(flatFoamMax, water.getHeightAndSlopeAtPoint(r, flatProbe).foam);
        // Ahead of both emitters the water is untouched.
        EXPECT_EQ(height(full->x(t) + 2.0f, -297.0f), 0.0f) << t;
    }
    EXPECT_FALSE(splashArrivedEarly);
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(splashOwner.expired, 1) << "the splash's 6.9 s are over";
    EXPECT_EQ(splashOwner.held, nullptr);
    EXPECT_LT(buoyMin, -0.5f);
    EXPECT_GT(buoyMax, 0.5f);
    EXPECT_FALSE(wakeEarly);
    EXPECT_FALSE(wakeLate);
    EXPECT_GT(wakeMax, 0.1f);
    EXPECT_GT(flatFoamMax, 0.1f);
    EXPECT_GT(water.getWaveCount(), 1 + int32_t(held.size()) + 2);

    // The owners let go: the still waves end at the next tick, the wake
    // segments once both their nodes are past the falloff time.
    for (KyWaterWave* w : held) w->removeRef();
    full.reset();
    flat.reset();
    water.tick(kStep);
    EXPECT_GT(water.getWaveCount(), 1) << "recent wake segments still age";
    for (int frame = 0; frame < 30 * 4; ++frame) water.tick(kStep);
    EXPECT_EQ(water.getWaveCount(), 1) << "only the course's swell";
}
