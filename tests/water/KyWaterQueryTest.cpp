/*
 * Checks the water's height queries against answers worked out by hand: single points, vertex
 * batches, surface lookups and calls from several threads. The fixture tests put flat surfaces and
 * a constant-step wave into a fresh water instance, so an expected height is just surface Z plus
 * the steps that apply. The later tests run on a ready-made course whose swell has a known crest
 * position, and tick it between queries. Surfaces and waves are reference counted, and a test
 * gives back the references it holds.
 */
#include "KyWaterDirectionalFlowWave.h"
#include "KyWaterDirectionalWave.h"
#include "KyWaterFlatCourse.h"
#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {
// Adds a fixed height inside its box (circle radius r), and counts nothing.
class KyStepWave final : public KyWaterWave {
public:
    // The box reaches 10 m above and below zero, which spans the surface heights these tests use
    // it with, 0 to 2.
    KyStepWave(float x, float y, float r, float add) : KyWaterWave(0), m_add(add) {
        boundsMin = {x - r, y - r, -10.0f};
        boundsMax = {x + r, y + r, 10.0f};
        center = {x, y};
        radius = r;
    }
    // True only while a second reference exists besides the last one, so a wave held by a single
    // owner reports that it is finished.
    bool tick(float) override { return refCount > 1; }
    // Position is ignored: vertices in the batch are raised even outside the circle, unless
    // filtering is on and they belong to another surface. Whatever limits the effect to the circle
    // must therefore happen in the caller. The step is added, not assigned, so several waves sum
    // up.
    void getSurfaceData(KyWaterSurfaceDataParams& p) const override {
        auto* bytes = static_cast<uint8_t*>(p.verts);
        for (int32_t i = 0; i < p.vertCount; ++i, bytes += p.stride) {
            if (p.filterBySurface && p.vertSurfaces[i] != p.currentSurface) continue;
            // The buffer is untyped and walked by stride; the flag decides which vertex struct the
            // bytes are read as, and a wrong choice would write to the wrong layout.
            if (p.renderLayout) reinterpret_cast<KyWaterRenderVertex*>(bytes)->height += m_add;
            else reinterpret_cast<KyWaterPhysicsVertex*>(bytes)->height += m_add;
        }
    }

private:
    float m_add;
};

class KyWaterQueries : public ::testing::Test {
protected:
    void SetUp() override {
        water = KyWater::create();
        water->init(false);
    }
    // Order matters. Each wave leaves the water before the fixture drops its own reference, which
    // keeps the pointer valid through removeWave. Surfaces are given back while the water still
    // exists, and the instance is deleted last.
    void TearDown() override {
        for (KyWaterWave* w : waves) {
            water->removeWave(w);
            w->removeRef();
        }
        for (KyWaterSurface* s : surfaces) s->removeRef();
        water->release();
        water->resetInstance();
        delete water;
    }
    KyWaterSurface* surface(const KyWaterSurfaceDesc& d) {
        surfaces.push_back(water->createSurface(d, nullptr));
        return surfaces.back();
    }
    // Takes over the creation reference of a newly allocated wave; TearDown drops it, so a test
    // must not release the wave itself.
    KyWaterWave* wave(KyWaterWave* w) {
        water->addWave(w);
        waves.push_back(w);
        return w;
    }
    float heightAt(float x, float y, float z = 0.0f) {
        KyWaterPhysicsVertex v;
        return water->getSurfaceDataAtPoint(v, {x, y, z}).height;
    }
    // A physics batch over the given points; bounds, centre and radius fit them.

    KyWater* water = nullptr;
    std::vector<KyWaterSurface*> surfaces;
    std::vector<KyWaterWave*> waves;
};
}  // namespace

TEST_F(KyWaterQueries, PointWithoutSurfaceAndWaveWhoseCircleOnlyTouches) {
    KyWaterPhysicsVertex v;
    water->getSurfaceDataAtPoint(v, {0, 0, 0});
    EXPECT_EQ(v.height, kKyNoWaterHeight);
    surface(surfaceDesc(0, 0, 2, 6));  // 64 m
    // The circle covers x from 0 to 10. The point at x = 3 is 2 m from the centre and gets 2 + 1 =
    // 3.
    wave(new KyStepWave(5, 0, 5, 1.0f));
    EXPECT_EQ(heightAt(3, 0, 2), 3.0f);
    EXPECT_EQ(heightAt(0, 0, 2), 2.0f);  // distance equal to the radius: not evaluated
    KyWaterRenderVertex r;
    EXPECT_EQ(water->getHeightAndSlopeAtPoint(r, {3, 0, 2}).height, 3.0f);
}

TEST_F(KyWaterQueries, OverlappingSurfacesPointTakesLastVisitedFindSurfaceHighest) {
    // With 64 m sides, low spans x from -32 to 32 and high from -22 to 42, so x = 5 lies on both.
    KyWaterSurface* low = surface(surfaceDesc(0, 0, 0, 6, 1, 1));
    KyWaterSurface* high = surface(surfaceDesc(10, 0, 0.5f, 6, 1, 1));
    KyWaterSurface* last = nullptr;
    // The expected surface is taken from the tree's own visiting order instead of being
    // hard-coded, because that order depends on how the tree is built. Overwriting on each hit
    // leaves the last one.
    water->getSurfaceTree()->walkPoint(5, 0, [&](const KyWaterTree::Node* n) {
        auto* s = static_cast<KyWaterSurface*>(n->child0);
        if (s->isInside({5, 0, 0.2f}, 0.0f)) last = s;
    });
    EXPECT_EQ(water->findSurface({5, 0, 0.2f}, false), last);
    EXPECT_EQ(heightAt(5, 0, 0.2f), last->getZ());
    EXPECT_EQ(water->findSurface({5, 0, 0.2f}, true), high);
    // High above: only the highest search finds it.
    EXPECT_EQ(water->findSurface({-25, 0, 50}, false), nullptr);
    // x = -25 is on low but left of high's edge at -22, so low is the highest candidate there.
    EXPECT_EQ(water->findSurface({-25, 0, 50}, true), low);
    // Equal Z: the first visited stays.
    KyWaterSurface* twin = surface(surfaceDesc(-10, 0, 0.5f, 6, 1, 1));
    KyWaterSurface* first = nullptr;
    // Twin spans x from -42 to 22 and shares Z 0.5 with high, so both compete at x = 5; the null
    // check keeps the earlier one.
    water->getSurfaceTree()->walkPoint(5, 0, [&](const KyWaterTree::Node* n) {
        auto* s = static_cast<KyWaterSurface*>(n->child0);
        if (!first && s->getZ() == 0.5f) first = s;
    });
    // Also rules out a null first, which would make the next comparison meaningless.
    EXPECT_TRUE(first == twin || first == high);
    EXPECT_EQ(water->findSurface({5, 0, 0.2f}, true), first);
}

TEST_F(KyWaterQueries, BatchInsideOneSurfaceGetsItsZEvenOutsideTheBand) {
    surface(surfaceDesc(0, 0, 1, 8, 1, 1));
    wave(new KyStepWave(0, 0, 50, 0.25f));
    std::vector<KyWaterPhysicsVertex> verts(3);
    verts[0].position = {0, 0, 1};
    verts[1].position = {2, 1, 30};  // far above the band
    verts[2].position = {-1, 2, -30};
    KyWaterSurfaceDataParams p = KyWaterFlatCourse::batchParams(verts);
    water->getSurfaceData(p);
    for (const auto& v : verts) EXPECT_EQ(v.height, 1.25f);
    // Excluded: nothing added.
    p = KyWaterFlatCourse::batchParams(verts);
    // Only the first excludedWaveCount entries of the array count, so the count has to be set
    // along with the pointer.
    p.excludedWaveCount = 1;
    p.excludedWaves[0] = waves[0];
    water->getSurfaceData(p);
    for (const auto& v : verts) EXPECT_EQ(v.height, 1.0f);
    // The parameters are rebuilt without the exclusion, so the drop from 1.25 to 1.0 now comes
    // from this switch alone. The single-point query must obey it too.
    water->disableWaves = true;
    p = KyWaterFlatCourse::batchParams(verts);
    water->getSurfaceData(p);
    for (const auto& v : verts) EXPECT_EQ(v.height, 1.0f);
    EXPECT_EQ(heightAt(0, 0, 1), 1.0f);
}

TEST_F(KyWaterQueries, BatchOverTwoSurfacesEachVertexItsOwnSurfaceAndWavesAlsoPastOneChunk) {
    KyWaterSurface* west = surface(surfaceDesc(-32, 0, 0, 6, 2, 2));
    KyWaterSurface* east = surface(surfaceDesc(32, 0, 0.5f, 6, 2, 2));
    // West covers x from -64 to 0 and east from 0 to 64. This circle reaches from -132 to 68 and
    // the next from 12 to 52, so a vertex at x = -30 expects 0 + 1 = 1 and one at x = 30 expects
    // 0.5 + 1 + 10 = 11.5.
    wave(new KyStepWave(-32, 0, 100, 1.0f));  // bound to both, but counts only west's vertices there
    wave(new KyStepWave(32, 0, 20, 10.0f));   // east only
    (void)west;
    (void)east;
    // 3,000 vertices from x -60 to 60: past the chunk size of the list.
    std::vector<KyWaterPhysicsVertex> verts(3000);
    // Neighbours are 120 / 2999, about 0.04 m, apart; vertices 1499 and 1500 straddle the shared
    // edge at about -0.02 and 0.02.
    for (int i = 0; i < 3000; ++i) verts[i].position = {-60.0f + 120.0f * float(i) / 2999.0f, 0.0f, 0.0f};
    KyWaterSurfaceDataParams p = KyWaterFlatCourse::batchParams(verts);
    water->getSurfaceData(p);
    for (const auto& v : verts) {
        const float x = v.position.x;
        float want;
        if (std::fabs(x) < 1e-3f) continue;  // on both: the first candidate collected
        if (x < 0.0f) want = 0.0f + 1.0f;
        else want = 0.5f + 1.0f + 10.0f;  // the step waves add everywhere on their surface
        ASSERT_EQ(v.height, want) << x;
    }
    // The per-vertex surface list serves only during the query; the caller's parameters must not
    // keep a pointer to it.
    EXPECT_EQ(p.vertSurfaces, nullptr);
}

TEST_F(KyWaterQueries, NearestReflectingSurfaceAndSurfaceZNearBox) {
    float z = -1.0f, dist = 0.0f;
    // z starts at -1 so that the 0 below proves the outputs are written even when no surface is
    // found.
    EXPECT_EQ(water->getNearestSurface({0, 0, 10}, z, dist), nullptr);
    EXPECT_EQ(z, 0.0f);
    // This is the square root of the largest float, standing for no distance found.
    EXPECT_FLOAT_EQ(dist, 1.8446743e19f);
    KyWaterSurfaceDesc d = surfaceDesc(0, 0, 3, 4);
    d.proceduralReflection = true;
    KyWaterSurface* s = surface(d);
    EXPECT_EQ(water->getNearestSurface({0, 0, 10}, z, dist), s);
    EXPECT_EQ(z, 3.0f);
    surface(surfaceDesc(100, 0, 7, 4));
    // The box overlaps both 16 m surfaces, so the point decides which Z comes back; the last box
    // overlaps neither and yields the no-water value.
    EXPECT_EQ(water->getSurfaceZ({100, 0, 7}, KyAabb({-200, -10, 0}, {200, 10, 10})), 7.0f);
    EXPECT_EQ(water->getSurfaceZ({0, 0, 3}, KyAabb({-200, -10, 0}, {200, 10, 10})), 3.0f);
    EXPECT_EQ(water->getSurfaceZ({0, 0, 3}, KyAabb({500, 500, 0}, {600, 600, 1})), kKyNoWaterHeight);
}

TEST(KyWaterFlatCourseRun, QueriesEveryFrameAndCrestsTravelAlongYAtFiveMetresPerSecond) {
    KyWaterFlatCourse course;
    // The crest at t starts at y = 5 and moves 5 m/s: phase 2pi(5y/100 - t/4) = pi/2.
    const float dt = 1.0f / 30.0f;
    std::vector<KyWaterPhysicsVertex> hull(64);
    for (int frame = 0; frame < 60; ++frame) {
        const float t = float(frame) * dt;
        // At t = 0 the phase equation gives 5y / 100 = 1/4, so y = 5. The wavelength is 20 m and
        // the period 4 s, hence 5 m/s, and the trough lies half a wavelength, 10 m, away.
        const float crestY = 5.0f + 5.0f * t;
        KyWaterPhysicsVertex v;
        course.water->getSurfaceDataAtPoint(v, {0.0f, crestY, 0.0f});
        ASSERT_NEAR(v.height, 0.5f, 2e-3f) << frame;
        course.water->getSurfaceDataAtPoint(v, {0.0f, crestY - 10.0f, 0.0f});  // the trough before it
        ASSERT_NEAR(v.height, -0.5f, 2e-3f) << frame;
        // An 8 by 8 grid whose last row is 0.7 m past the crest. There the height is still about
        // 0.5 cos(0.22) = 0.49, well above the 0.3 limit.
        for (int i = 0; i < 64; ++i) hull[i].position = {float(i % 8) - 4.0f, crestY + float(i / 8) * 0.1f, 0.0f};
        KyWaterSurfaceDataParams p;
        p.vertCount = 64;
        p.verts = hull.data();
        p.stride = sizeof(KyWaterPhysicsVertex);
        p.bounds = KyAabb({-4, crestY, 0}, {4, crestY + 0.8f, 0});
        p.center = {0, crestY + 0.4f, 0};
        p.radius = 5.0f;
        course.water->getSurfaceData(p);
        for (const auto& h : hull) ASSERT_TRUE(std::isfinite(h.height) && h.height > 0.3f);
        // Ticking after the queries keeps the water's time at frame * dt, matching t above.
        course.water->tick(dt);
    }
}

TEST(KyWaterFlatCourseRun, ThreeThreadsGetTheSameAnswers) {
    KyWaterFlatCourse course;
    course.water->tick(1.3f);
    // Covers 40 by 50 points, x from -20 to 19 and y from -100 to 96. Nothing ticks the water
    // while the threads run, and each thread fills its own vector, so exact equality can be
    // demanded.
    auto sweep = [&](std::vector<float>& out) {
        for (int i = 0; i < 2000; ++i) {
            KyWaterPhysicsVertex v;
            course.water->getSurfaceDataAtPoint(v, {float(i % 40) - 20.0f, float(i / 40) * 4.0f - 100.0f, 0.0f});
            out.push_back(v.height + v.velocity.z);
        }
    };
    std::vector<float> expected, a, b, c;
    sweep(expected);
    // std::thread copies its arguments, so std::ref is needed for the results to land in these
    // vectors.
    std::thread ta(sweep, std::ref(a)), tb(sweep, std::ref(b)), tc(sweep, std::ref(c));
    ta.join();
    tb.join();
    tc.join();
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(c, expected);
}

#include "KyWaterBankedTurnWave.h"
#include "KyWaterBumpWave.h"
#include "KyWaterInfinitePointWave.h"
#include "KyWaterPointWave.h"
#include "KyWaterRampWave.h"
#include "KyWaterWhirlpoolWave.h"

TEST(KyWaterFlatCourseRun, EveryKindStaysFiniteAlongItsPathAndEndsOnceLetGo) {
    KyWaterFlatCourse course;
    KyWater& water = *course.water;
    std::vector<KyWaterWave*> held;
    KyWaterWhirlpoolWaveDesc pool;
    pool.position = {-200, 0, 0};
    pool.outerRadius = 20;
    pool.innerRadius = 5;
    pool.depth = 3;
    pool.angularSpeed = 2;
    pool.linearSpeed = 1;
    pool.foaminess = 1;
    held.push_back(water.createWhirlpoolWave(pool));
    KyWaterBumpWaveDesc bump;
    bump.position = {200, 0, 0};
    bump.sizeX = 20;
    bump.sizeY = 10;
    bump.maxHeight = 1;
    bump.lateralDecayRatio = 0.5f;
    held.push_back(water.createBumpWave(bump));
    KyWaterBankedTurnWaveDesc turn;
    turn.position = {0, 300, 0};
    turn.innerRadius = 10;
    turn.outerRadius = 20;
    turn.height = 2;
    turn.angularSize = 2.0f;
    turn.angularDecayRatio = 0.5f;
    held.push_back(water.createBankedTurnWave(turn));
    KyWaterPointWaveDesc splash;
    splash.position = {0, -300, 0};
    held.push_back(water.createPointWave(splash));
    KyWaterInfinitePointWaveDesc fountain;
    fountain.position = {300, 300, 0};
    held.push_back(water.createInfinitePointWave(fountain));
    // Five waves made here plus the swell the course already has.
    EXPECT_EQ(water.getWaveCount(), 6);

    // The turn is probed at y = 315, halfway between its inner and outer radius of 10 and 20,
    // because its own centre lies outside the band.
    const KyVector3 centres[] = {{-200, 0, 0}, {200, 0, 0}, {0, 315, 0}, {0, -300, 0}, {300, 300, 0}};
    bool changed[5] = {};
    for (int frame = 0; frame < 90; ++frame) {
        for (int k = 0; k < 5; ++k) {
            for (float off = -25.0f; off <= 25.0f; off += 2.5f) {
                KyWaterPhysicsVertex v;
                water.getSurfaceDataAtPoint(v, {centres[k].x + off, centres[k].y, 0});
                KyWaterRenderVertex r;
                water.getHeightAndSlopeAtPoint(r, {centres[k].x + off, centres[k].y, 0});
                ASSERT_TRUE(std::isfinite(v.height) && std::isfinite(v.velocity.x) && std::isfinite(v.velocity.z));
                ASSERT_TRUE(std::isfinite(r.height) && std::isfinite(r.dHdx) && std::isfinite(r.foam));
                if (v.height != 0.0f) changed[k] = true;
            }
        }
        water.tick(1.0f / 30.0f);
    }
    for (bool c : changed) EXPECT_TRUE(c);
    for (KyWaterWave* w : held) w->removeRef();
    // Released waves are dropped by a tick: of the six, the whirlpool, bump, turn and fountain go.
    water.tick(1.0f / 30.0f);
    EXPECT_EQ(water.getWaveCount(), 2);  // the swell, and the splash until its time runs out
    // Another 4 s on top of the roughly 3 s already run outlasts the splash, leaving the swell.
    for (int i = 0; i < 40; ++i) water.tick(0.1f);
    EXPECT_EQ(water.getWaveCount(), 1);
}
