/*
 * Exercises the water droplets on the camera lens: spawning from a fractional debt, movement,
 * removal, fading, render targets, geometry and the emitter list. The fixture ticks viewport 0
 * with droplets that stay put and live long, so a change in the count has one cause at a time.
 * Tests write positions and lifetimes straight into the viewport state between ticks, and they
 * rely on a tick spawning before it removes the dead. Only the render target test creates a
 * graphics device.
 */
#include "KyLensWaterEmitterEntity.h"
#include "KyLensWaterManagerImpl.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

namespace {
using Impl = KyLensWaterManagerImpl;

// Gives the same rate for whatever position is asked, so spawning can be tested without placing
// anything.
struct FixedEmitter : KyLensWaterManager::KyEmitterIF {
    float rate = 0.0f;
    float getDropsPerSecond(const KyVector3&) const override { return rate; }
};

// Droplets that neither move nor die: spawning and removal are seen alone.
class KyLensWaterTickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Impl::Tuning& t = lens.getTuning();
        t.accelY = 0.0f;
        t.dirChangeLatVelRange = 0.0f;
        // Equal bounds take the spread out of the lifetime, and 100 seconds is far longer than
        // these tests simulate between resets.
        t.dropletLifetimeMin = t.dropletLifetimeMax = 100.0f;
        lens.setEnabled(true);
    }
    void tick(float dt, const FixedEmitter* emitter = nullptr) {
        // The list has one slot even without an emitter; the count of 0 then keeps the null out of
        // use.
        const KyLensWaterManager::KyEmitterIF* list[1] = {emitter};
        lens.tickViewport(0, dt, list, emitter ? 1 : 0, KyVector3());
    }
    int count() const { return lens.getViewport(0).dropletCount; }
    Impl lens;
};

TEST_F(KyLensWaterTickTest, ADebtOfSevenTenthsAFrameSpawnsSevenDropletsInTenFramesNeverTwoAtOnce) {
    // 0.75 a frame is exact in floats: 7.5 owed after ten frames, 7 spawned.
    // 0.7 is not, so a hundred frames may leave the seventieth owed.
    const struct {
        float perFrame;
        int frames, least, most;
    } cases[] = {{0.75f, 10, 7, 7}, {0.7f, 10, 6, 7}, {0.7f, 100, 69, 70}};
    for (const auto& c : cases) {
        lens.reset();
        lens.getTuning().dropletLifetimeMin = lens.getTuning().dropletLifetimeMax = 1000.0f;
        FixedEmitter emitter;
        // The step of 0.125 is a power of two, so nothing is lost in the division: 0.75 a frame
        // becomes 6 a second and multiplies back to exactly 0.75.
        emitter.rate = c.perFrame / 0.125f;
        int previous = 0, total = 0;
        // At 0.75 the debt reads 0.75, 1.5, 1.25 and 1.0 before spending, so four frames spawn 0,
        // 1, 1 and 1 and leave nothing owed. Ten frames thus spawn 3 + 3 + 1 = 7, with 0.5 left
        // over.
        for (int frame = 0; frame < c.frames; ++frame) {
            tick(0.125f, &emitter);
            const int spawned = count() - previous;
            EXPECT_GE(spawned, 0);
            EXPECT_LE(spawned, 1) << c.perFrame << " frame " << frame;
            total += spawned;
            previous = count();
            EXPECT_LT(lens.getViewport(0).spawnDebt, 1.0f);
        }
        EXPECT_GE(total, c.least) << c.perFrame << " " << c.frames;
        EXPECT_LE(total, c.most) << c.perFrame << " " << c.frames;
    }
}

TEST_F(KyLensWaterTickTest, AFullLensSpawnsNothingUntilADropletDiesAndStillSpendsTheDebt) {
    // More than the lens can hold: the count stops at the maximum and the rest is discarded, not
    // kept for later ticks.
    lens.addDroplets(0, 300.0f);
    tick(0.01f);
    EXPECT_EQ(count(), Impl::kMaxDroplets);
    lens.addDroplets(0, 5.5f);
    tick(0.01f);
    EXPECT_EQ(count(), Impl::kMaxDroplets);
    EXPECT_NEAR(lens.getViewport(0).spawnDebt, 0.5f, 1e-4f) << "the whole part is spent, the surplus dropped";
    // Less life than the next step of 0.01 seconds, so this droplet expires in that tick. The
    // index has no special meaning.
    lens.getViewport(0).droplets[17].life = 0.001f;
    tick(0.01f);  // dies here, after this tick's spawning
    EXPECT_EQ(count(), Impl::kMaxDroplets - 1);
    // With the 0.5 still owed this makes 1.5, enough for one droplet in the freed slot.
    lens.addDroplets(0, 1.0f);
    tick(0.01f);
    EXPECT_EQ(count(), Impl::kMaxDroplets);
}

TEST_F(KyLensWaterTickTest, SpawnedDropletsLieOnTheLensWithTheirTuningRanges) {
    // An aspect of 320 / 160 = 2 makes the lens reach from -2 to 2 in x, while y stays within -1
    // to 1.
    lens.resizeTargets(0, 320, 160, true);  // no device: sized, no targets
    lens.addDroplets(0, 64.0f);
    // A step of zero spawns the droplets but neither moves nor ages them, so the values below are
    // those given at birth.
    tick(0.0f);
    ASSERT_EQ(count(), 64);
    for (int i = 0; i < count(); ++i) {
        const Impl::KyDroplet& d = lens.getViewport(0).droplets[i];
        EXPECT_GE(d.x, -2.0f);
        EXPECT_LT(d.x, 2.0f);
        EXPECT_GE(d.y, -1.0f);
        EXPECT_LT(d.y, 1.0f);
        // SetUp leaves the size and timer tuning alone, so these limits are the defaults and have
        // to follow any change to them.
        EXPECT_GE(d.size, 0.025f);
        EXPECT_LT(d.size, 0.05f);
        EXPECT_GE(d.timer, 0.25f);
        EXPECT_LT(d.timer, 0.5f);
    }
}

TEST_F(KyLensWaterTickTest, FadeSpeedOneKeepsTheViewportActiveForOneSecondAfterItsLastDroplet) {
    lens.addDroplets(0, 1.0f);
    tick(0.1f);
    EXPECT_TRUE(lens.isActive(0));
    lens.getViewport(0).droplets[0].life = 0.05f;
    tick(0.1f);  // the droplet dies in this tick
    ASSERT_EQ(count(), 0);
    float elapsed = 0.0f;
    // The cap of 5 seconds turns a fade that never ends into a failed check instead of a hang.
    while (lens.isActive(0) && elapsed < 5.0f) {
        tick(0.1f);
        elapsed += 0.1f;
    }
    // One second of fading plus one step of 0.1 gives 1.1; the tolerance covers a step more or
    // less from float rounding.
    EXPECT_NEAR(elapsed, 1.1f, 0.15f);
    EXPECT_FALSE(lens.isActive(0));
}

TEST_F(KyLensWaterTickTest, ADropletOffTheLensIsRemovedOnTheNextTickWithLifeLeft) {
    lens.resizeTargets(0, 200, 100, true);  // aspect 2
    const struct {
        float x, y;
        bool kept;
    } cases[] = {{2.01f, 0.0f, false}, {-2.01f, 0.0f, false}, {0.0f, 1.01f, false},
                 {0.0f, -1.01f, false}, {1.99f, 0.99f, true}};
    for (const auto& c : cases) {
        lens.reset();
        lens.addDroplets(0, 1.0f);
        tick(0.0f);
        ASSERT_EQ(count(), 1);
        Impl::KyDroplet& d = lens.getViewport(0).droplets[0];
        d.x = c.x;
        d.y = c.y;
        // The droplet still has nearly all of its 100 seconds, so only its position can remove it.
        // The cases lie 0.01 either side of the edges.
        tick(0.01f);
        EXPECT_EQ(count(), c.kept ? 1 : 0) << c.x << " " << c.y;
    }
}

TEST_F(KyLensWaterTickTest, SpeedZeroStopsTheSpreadButGravityStillPulls) {
    lens.getTuning().accelY = -0.5f;
    for (float speed : {0.0f, 2.0f}) {
        lens.reset();
        lens.setSpeed(0, speed);
        lens.addDroplets(0, 1.0f);
        tick(0.0f);
        Impl::KyDroplet& d = lens.getViewport(0).droplets[0];
        // Right of the centre, an outward spread shows as a growing x. Setting the previous
        // position as well keeps the move by hand from looking like motion.
        d.x = d.prevX = 0.5f;
        d.y = d.prevY = 0.0f;
        for (int i = 0; i < 10; ++i) tick(0.05f);
        const Impl::KyDroplet& after = lens.getViewport(0).droplets[0];
        if (speed == 0.0f)
            EXPECT_FLOAT_EQ(after.x, 0.5f);
        else
            EXPECT_GT(after.x, 0.5f);
        EXPECT_LT(after.y, 0.0f) << speed;
    }
}

TEST_F(KyLensWaterTickTest, DisabledTicksResetEveryViewport) {
    lens.setViewportCount(2);
    lens.addDroplets(1, 3.0f);
    // The fixture's helper ticks viewport 0 only, so the full tick is needed to reach the droplets
    // of viewport 1.
    lens.tick(0.1f);
    EXPECT_EQ(lens.getViewport(1).dropletCount, 3);
    lens.setEnabled(false);
    lens.tick(0.1f);
    EXPECT_EQ(lens.getViewport(1).dropletCount, 0);
    EXPECT_EQ(lens.getViewport(1).spawnDebt, 0.0f);
}

TEST(KyLensWaterTargets, ACountChangeReleasesEveryTargetAndTheNextSizeRecreatesThemForClearing) {
    KyScopedComponent<KyNullGfx> gfx;
    // The device is declared before the lens and so outlives it, which lets the lens give back its
    // targets while the device still exists.
    gfx.create()->init(nullptr);
    Impl lens;
    lens.setEnabled(true);
    lens.setViewportCount(2);
    lens.setViewportSize(0, 64, 32);
    lens.setViewportSize(1, 64, 32);
    KyRenderTarget* first = lens.getViewport(0).targetA;
    ASSERT_NE(first, nullptr);
    // Lowered by hand, so that finding it raised later proves the recreated targets asked for a
    // clear.
    lens.getViewport(0).needsClear = false;
    lens.setViewportSize(0, 64, 32);
    EXPECT_EQ(lens.getViewport(0).targetA, first) << "same size keeps the targets";
    // Viewport 0 stays in use but loses its targets too; it gets new ones only when its size is
    // set again, even to the same size.
    lens.setViewportCount(1);
    EXPECT_EQ(lens.getViewport(0).targetA, nullptr);
    EXPECT_EQ(lens.getViewport(1).targetB, nullptr);
    lens.setViewportSize(0, 64, 32);
    EXPECT_NE(lens.getViewport(0).targetA, nullptr);
    EXPECT_TRUE(lens.getViewport(0).needsClear);
    EXPECT_FLOAT_EQ(lens.getViewport(0).aspect, 2.0f);
    lens.setEnabled(false);
    lens.setViewportSize(0, 64, 32);
    EXPECT_EQ(lens.getViewport(0).targetA, nullptr) << "disabled releases them";
    lens.release();
}

TEST(KyLensWaterGeometry, IndicesDiscAndDropletQuads) {
    Impl lens;
    // Twelve indices make four triangles over six vertices: two quads that share the edge between
    // vertices 2 and 3. The next droplet starts 6 vertices on, so the last index of droplet 255 is
    // 6 * 255 + 4 = 1534.
    const uint16_t first[12] = {1, 3, 0, 0, 3, 2, 3, 5, 2, 2, 5, 4};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lens.getIndices()[i], first[i]) << i;
    EXPECT_EQ(lens.getIndices()[12 * 255 + 11], 6 * 255 + 4);
    // The disc is centred on (16, 16). At 8 texels, half the radius, it is still full; at 12 it is
    // partway down, and from 16 it is zero.
    EXPECT_EQ(Impl::dropletTexel(16, 16), 255);
    EXPECT_EQ(Impl::dropletTexel(16, 0), 0) << "radius 16 texels";
    EXPECT_EQ(Impl::dropletTexel(0, 0), 0);
    EXPECT_EQ(Impl::dropletTexel(16, 24), 255) << "flat within half the radius";
    EXPECT_GT(Impl::dropletTexel(16, 28), 0);
    EXPECT_LT(Impl::dropletTexel(16, 28), 255);

    Impl::KyDroplet d = {};
    d.prevX = 0.0f, d.prevY = 0.0f, d.x = 0.0f, d.y = -0.5f, d.size = 0.2f;
    // Six vertices of four floats, x and y first. With a size of 0.2 the half size is 0.1, so
    // vertex 4 at the head lies at -0.5 - 0.1 = -0.6, and vertices 0 and 1 lie 0.1 to either side.
    float v[24];
    Impl::dropletVertices(d, v);
    // Moving down: the head extends another half size below the position.
    EXPECT_FLOAT_EQ(v[4 * 4 + 1], -0.6f);
    EXPECT_FLOAT_EQ(v[4 * 4 + 3], 1.0f);
    EXPECT_FLOAT_EQ(v[0 * 4 + 0], 0.1f);
    EXPECT_FLOAT_EQ(v[1 * 4 + 0], -0.1f);
    d.y = 0.0f;  // no motion: no NaN
    Impl::dropletVertices(d, v);
    for (float f : v) EXPECT_TRUE(std::isfinite(f));
}

TEST(KyLensWaterEmitter, RegistersWhileActiveAndRainsOnlyWithinItsRadius) {
    KyScopedComponent<KyLensWaterManager> lens;
    lens.create();
    // The cast holds only as long as create() builds this implementation class; the emitter count
    // is read through it.
    auto& impl = static_cast<Impl&>(*lens.get());
    {
        KyLensWaterEmitterEntity emitter;
        emitter.postLoad();  // as a level load does
        EXPECT_EQ(impl.getEmitterCount(), 1);
        emitter.activate();
        EXPECT_EQ(impl.getEmitterCount(), 1) << "active once";
        // The two points lie 24 and 25.5 from the origin on different axes, either side of the
        // default radius.
        EXPECT_FLOAT_EQ(emitter.getDropsPerSecond(KyVector3(24.0f, 0.0f, 0.0f)), 64.0f);
        EXPECT_FLOAT_EQ(emitter.getDropsPerSecond(KyVector3(0.0f, 25.5f, 0.0f)), 0.0f);
        emitter.preRelease();  // the level's unload
        EXPECT_EQ(impl.getEmitterCount(), 0);
        emitter.activate();
        emitter.deactivate();
        EXPECT_EQ(impl.getEmitterCount(), 0);
        FixedEmitter stranger;
        impl.removeEmitter(&stranger);  // not registered: ignored
        // Left active on purpose, so that the destructor at the end of this scope has to take the
        // emitter off the list.
        emitter.activate();
    }
    EXPECT_EQ(impl.getEmitterCount(), 0) << "a destroyed emitter leaves the list";
}
}  // namespace
