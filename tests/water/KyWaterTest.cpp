/*
 * Drives the water manager through creating, moving, binding and releasing surfaces and waves.
 * Each test gets a fresh manager wired to fake readers, and the helpers hold one reference per
 * object until TearDown. A binding shows on both sides, as a node in the wave's own list and as a
 * leaf in the surface's wave tree, so tests count either. place() just writes bounds, so a wave
 * already listed needs rebindWave() to update its existing bindings.
 */
#include "KyWaterTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class KyWaterManager : public ::testing::Test {
protected:
    void SetUp() override {
        water = KyWater::create();
        ASSERT_TRUE(water->init(false));
        water->setDynamics(&dynamics);
        water->setRenderer(&renderer);
    }
    void TearDown() override {
        // Objects go while the manager still exists, because a wave's destructor calls back into
        // it.
        for (KyWaterSurface* s : owned) s->removeRef();
        for (KyTestWave* w : waves) w->removeRef();
        water->release();
        water->resetInstance();
        delete water;
    }
    KyWaterSurface* surface(const KyWaterSurfaceDesc& d) {
        owned.push_back(water->createSurface(d, nullptr));
        return owned.back();
    }
    // The caller keeps the creator's reference until TearDown.
    KyTestWave* wave(KyTestWave* w) {
        // The manager takes its own reference, so the wave holds two and its tick() keeps
        // returning true.
        water->addWave(w);
        waves.push_back(w);
        return w;
    }
    static int bindingCount(const KyWaterWave* w) {
        int n = 0;
        for (const KyWaterPoolNode* b = w->bindings; b; b = b->next) ++n;
        return n;
    }
    static int waveTreeLeaves(const KyWaterSurface* s) {
        int n = 0;
        // A box this large overlaps every leaf, so the walk visits all waves bound to the surface.
        s->waveTree->walkBox({-1e30f, -1e30f, 1e30f, 1e30f}, [&](const KyWaterTree::Node*) { ++n; });
        return n;
    }

    KyWater* water = nullptr;
    KyFakeDynamics dynamics;
    KyFakeRenderer renderer;
    std::vector<KyWaterSurface*> owned;
    std::vector<KyTestWave*> waves;
};
}  // namespace

TEST_F(KyWaterManager, SurfacesStaySortedByZInCreationOrder) {
    KyWaterSurface* a = surface(surfaceDesc(0, 0, 5, 4));
    KyWaterSurface* b = surface(surfaceDesc(100, 0, 2, 4));
    KyWaterSurface* c = surface(surfaceDesc(200, 0, 2, 4));
    EXPECT_EQ(water->getSurfaces(), (std::vector<KyWaterSurface*>{b, c, a}));
    // Three leaves need two inner nodes.
    EXPECT_EQ(water->getSurfaceTree()->getUsedCount(), 5);
}

TEST_F(KyWaterManager, UnboundedWaveBindsToEverySurfaceAlsoLaterOnes) {
    KyWaterSurface* first = surface(surfaceDesc(0, 0, 0, 4));
    KyTestWave* open = wave(new KyTestWave());
    KyTestWave* bounded = wave(new KyTestWave());
    // Placed after the add without a rebind: the binding to the first surface dates from when the
    // wave was unbounded, and the new extent counts when the second surface is created.
    bounded->place(0, 0, 4, -1, 1);
    EXPECT_EQ(bindingCount(open), 1);
    EXPECT_EQ(bindingCount(bounded), 1);
    surface(surfaceDesc(1000, 1000, 0, 4));
    EXPECT_EQ(bindingCount(open), 2);
    EXPECT_EQ(bindingCount(bounded), 1);  // the far surface is out of its reach
    EXPECT_EQ(waveTreeLeaves(first), 2);
}

TEST_F(KyWaterManager, BindingNeedsStrictReachInXYAndZ) {
    surface(surfaceDesc(0, 0, 0, 4, 1, 1));  // x, y in [-8, 8], z in [-1, 1]
    // The circle at x 10 with radius 2 ends at x 8, the surface's edge, and does not bind; at 9.9
    // it reaches 7.9 and does.
    struct Case {
        float x, y, h, z0, z1;
        int bindings;
    } cases[] = {
        {0, 0, 1, -0.5f, 0.5f, 1},
        {10, 0, 2, -0.5f, 0.5f, 0},   // circle only touches the rectangle
        {9.9f, 0, 2, -0.5f, 0.5f, 1},
        {0, 0, 1, 1.0f, 2.0f, 0},     // z range only touches the box top
        {0, 0, 1, -3.0f, -1.0f, 0},   // z range only touches the box bottom
    };
    for (const Case& c : cases) {
        auto* w = new KyTestWave();
        w->place(c.x, c.y, c.h, c.z0, c.z1);
        wave(w);
        EXPECT_EQ(bindingCount(w), c.bindings) << c.x << " " << c.z0 << ".." << c.z1;
    }
}

TEST_F(KyWaterManager, CentreBindingWaveBindsOnlyWhereTheSurfaceHoldsItsCentre) {
    KyWaterSurface* left = surface(surfaceDesc(0, 0, 0, 4));
    KyWaterSurface* right = surface(surfaceDesc(16, 0, 0, 4));
    // Box from x 4 to 14 overlaps both surfaces; its centre (9, 0) lies on the right one.
    auto* ramp = new KyTestWave(KyWaterWave::kBindAtCenter);
    ramp->boundsMin = {4, -1, -0.5f};
    ramp->boundsMax = {14, 1, 0.5f};
    wave(ramp);
    ASSERT_EQ(bindingCount(ramp), 1);
    // A binding node's value is the leaf in the surface's wave tree, and that leaf's extra points
    // back to the surface.
    EXPECT_EQ(static_cast<KyWaterTree::Node*>(ramp->bindings->value)->extra, right);
    EXPECT_EQ(waveTreeLeaves(left), 0);
    auto* high = new KyTestWave(KyWaterWave::kBindAtCenter);
    high->boundsMin = {-1, -1, 1.0f};
    high->boundsMax = {1, 1, 3.0f};  // centre height 2 is above the box top 1
    wave(high);
    EXPECT_EQ(bindingCount(high), 0);
}

TEST_F(KyWaterManager, MovingASurfaceRebindsItsWaves) {
    KyWaterSurface* s = surface(surfaceDesc(0, 0, 0, 4));
    KyTestWave* near = wave(new KyTestWave());
    near->place(0, 0, 2, -0.5f, 0.5f);
    water->rebindWave(near);
    KyTestWave* far = wave(new KyTestWave());
    far->place(500, 0, 2, -0.5f, 0.5f);
    water->rebindWave(far);
    EXPECT_EQ(bindingCount(near), 1);
    EXPECT_EQ(bindingCount(far), 0);
    // setDesc rebinds by itself: the surface now spans x 492 to 508, so it loses the wave at 0 and
    // gains the one at 500.
    s->setDesc(surfaceDesc(500, 0, 0, 4));
    EXPECT_EQ(bindingCount(near), 0);
    EXPECT_EQ(bindingCount(far), 1);
    EXPECT_EQ(waveTreeLeaves(s), 1);
    // Moving a wave follows too.
    near->place(505, 0, 2, -0.5f, 0.5f);
    water->rebindWave(near);
    EXPECT_EQ(bindingCount(near), 1);
}

TEST_F(KyWaterManager, TickStepsWavesRemovesReleasedOnesAndKicksRenderer) {
    auto* frozen = new KyTestWave();
    // A factor of 0 still gets a tick() call each frame, with a step of 0.
    frozen->timeFactor = 0;
    wave(frozen);
    auto* released = new KyTestWave();
    water->addWave(released);
    released->removeRef();  // only the manager holds it now
    EXPECT_EQ(water->getWaveCount(), 2);
    // The released wave has one reference left, so its tick() returns false and the manager drops
    // it.
    water->tick(0.5f);
    EXPECT_EQ(water->getWaveCount(), 1);
    water->tick(0.25f);
    EXPECT_EQ(frozen->steps, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(renderer.kicks, 2);
    auto* halfSpeed = wave(new KyTestWave());
    halfSpeed->timeFactor = 0.5f;
    water->tick(0.5f);
    EXPECT_EQ(halfSpeed->steps, std::vector<float>{0.25f});
}

TEST_F(KyWaterManager, RemoveWaveIgnoresUnknownWavesAndDestroyedWavesLeaveTheLists) {
    KyTestWave stranger;
    water->removeWave(&stranger);  // never listed: nothing happens
    auto* w = new KyTestWave();
    water->addWave(w);
    water->removeWave(w);
    EXPECT_EQ(w->refCount, 1);
    w->removeRef();  // destructor's removeWave finds nothing
    EXPECT_EQ(water->getWaveCount(), 0);
    // The list node and any binding nodes must be back in the pool.
    EXPECT_EQ(water->getNodePool().getFreeCount(), KyWater::kPoolNodes);
}

TEST_F(KyWaterManager, StatsPageCountsPoolNodesAndClasses) {
    surface(surfaceDesc(0, 0, 0, 4));
    surface(surfaceDesc(0, 100, 0, 4));
    wave(new KyTestWave());  // one list node + two bindings
    KyFakeStatsPage page;
    water->setStatsPage(&page);
    water->drawStats(0);
    // Nodes in use are 3 of 1,024, or 0.29%. The surface tree has two leaves and one inner node,
    // leaving 125 of 128.
    const std::vector<std::string> expected = {
        "Pointer Free List: count 3, free 1021 (0.29%)\n",
        "Surface Count: 2\n",
        "Shader Count: 0\n",
        "Total Wave Count: 1\n",
        "    KyTestWave Count: 1\n",
        "Surface Tree Node Count: 3\n",
        "Surface Tree Free Count: 125\n",
    };
    EXPECT_EQ(page.lines, expected);
    page.name = "Other";
    page.lines = {"kept"};
    // With another page selected, drawStats neither clears nor prints.
    water->drawStats(0);
    EXPECT_EQ(page.lines, std::vector<std::string>{"kept"});
}

TEST_F(KyWaterManager, EveryChangeWaitsForBothReaders) {
    dynamics.stepping = true;
    renderer.pending = true;
    int expected = 0;
    // Each change must bring both counts to at least one more than the lower count after the
    // previous change; a single change may wait several times.
    auto check = [&](const char* what) {
        ++expected;
        EXPECT_GE(dynamics.syncs, expected) << what;
        EXPECT_GE(renderer.syncs, expected) << what;
        expected = std::min(dynamics.syncs, renderer.syncs);
    };
    KyWaterSurface* s = surface(surfaceDesc(0, 0, 0, 4));
    check("createSurface");
    KyTestWave* w = wave(new KyTestWave());
    check("addWave");
    water->rebindWave(w);
    check("rebindWave");
    s->setDesc(surfaceDesc(10, 0, 0, 4));
    check("setDesc");
    water->removeWave(w);
    check("removeWave");
    // Forget the surface first, or TearDown would release it a second time.
    owned.clear();
    s->removeRef();
    check("surface release");
    dynamics.stepping = false;
    renderer.pending = false;
    const int d = dynamics.syncs, r = renderer.syncs;
    surface(surfaceDesc(0, 0, 0, 4));
    EXPECT_EQ(dynamics.syncs, d);  // nothing to wait for
    EXPECT_EQ(renderer.syncs, r);
}

TEST_F(KyWaterManager, ManyFramesOfChurnGiveEveryNodeBack) {
    std::vector<KyWaterSurface*> live;
    for (int frame = 0; frame < 40; ++frame) {
        // These references are kept in live instead of owned, so the test must release them
        // itself.
        live.push_back(water->createSurface(surfaceDesc(float(frame % 7) * 20, 0, float(frame % 3), 4), nullptr));
        auto* w = new KyTestWave(frame % 5 == 0 ? KyWaterWave::kBindAtCenter : 0);
        if (frame % 2) w->place(float(frame % 7) * 20, 0, 12, -0.5f, 0.5f);
        water->addWave(w);
        w->removeRef();  // ends itself at the next tick
        if (frame % 3 == 2) {
            // The oldest surface goes before the tick, while waves are still bound to it. In frame
            // 2 the unbounded wave is bound to all three surfaces.
            live.front()->removeRef();
            live.erase(live.begin());
        }
        water->tick(1.0f / 60);
    }
    for (KyWaterSurface* s : live) s->removeRef();
    water->tick(1.0f / 60);
    EXPECT_EQ(water->getWaveCount(), 0);
    EXPECT_TRUE(water->getSurfaces().empty());
    // Compare with the current node count, since the pool may grow beyond its initial size.
    EXPECT_EQ(water->getNodePool().getFreeCount(), water->getNodePool().getNodeCount());
    EXPECT_EQ(water->getSurfaceTree()->getRoot(), nullptr);
    EXPECT_EQ(water->getSurfaceTree()->getUsedCount(), 0);
}

TEST_F(KyWaterManager, ExhaustedPoolGrowsInsteadOfFailing) {
    for (int i = 0; i < 600; ++i) surface(surfaceDesc(float(i) * 20, 0, 0, 3));
    KyTestWave* w = wave(new KyTestWave());  // 1 + 600 nodes
    KyTestWave* v = wave(new KyTestWave());  // 1 + 600 more: past 1,024
    EXPECT_EQ(bindingCount(w), 600);
    EXPECT_EQ(bindingCount(v), 600);
    EXPECT_GT(water->getNodePool().getNodeCount(), KyWater::kPoolNodes);
    water->removeWave(w);
    water->removeWave(v);
    // The 600 surfaces are still alive here: they take no pool nodes themselves, just the waves'
    // list entries and bindings do.
    EXPECT_EQ(water->getNodePool().getFreeCount(), water->getNodePool().getNodeCount());
}
