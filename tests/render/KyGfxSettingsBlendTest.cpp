// The graphics-settings blend: volumes weighted by position and by their time
// envelope, the defaults filling the rest; the envelope's ramps; the volume
// shapes' weights; and the global entity's copy into the defaults.
#include "KyBox2dGfxSettingsEntity.h"
#include "KyBox3dGfxSettingsEntity.h"
#include "KyCamera.h"
#include "KyEllipse2dGfxSettingsEntity.h"
#include "KyEllipse3dGfxSettingsEntity.h"
#include "KyGfxSettingsRegistry.h"
#include "KyGlobalGfxSettingsEntity.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A volume of fixed weight, for the blend arithmetic.
class KyFixedWeightVolume : public KyGfxSettingsEntity {
public:
    explicit KyFixedWeightVolume(float w) : weight(w) {}
    // The position is ignored, so a blend depends only on this number and the time envelope. The
    // field is public so that a test can change it while the volume is registered.
    float getWeightAt(const KyVector3&) const override { return weight; }
    float weight;
};

// Entities are reference counted: the last removeRef frees them.
template <typename T>
struct KyHeldEntity {
    template <typename... Args>
    explicit KyHeldEntity(Args&&... args) : e(new T(std::forward<Args>(args)...)) {}
    // Leaves the registry before dropping the reference, or the list would keep a pointer to a
    // freed entity. It runs for entities that were never added or have already left, so remove
    // must accept those too.
    ~KyHeldEntity() {
        KyGfxSettingsRegistry::instance().remove(e);
        e->removeRef();
    }
    T* operator->() const { return e; }
    T* e;
};

// The registry is a single instance shared by all tests. Its defaults are reset on both sides of
// each test, while volumes are taken out by their KyHeldEntity, even when an assertion ends the
// test early.
class KyGfxSettingsBlendTest : public ::testing::Test {
protected:
    void SetUp() override { KyGfxSettingsRegistry::instance().setDefaults(KyGfxSettings()); }
    void TearDown() override { KyGfxSettingsRegistry::instance().setDefaults(KyGfxSettings()); }
    static KyGfxSettings blendAt(const KyVector3& p) {
        KyGfxSettings out;
        out.fogStart = -1.0f;  // overwritten by every blend
        KyGfxSettingsRegistry::instance().blend(p, out);
        return out;
    }
};

TEST_F(KyGfxSettingsBlendTest, NoVolumeGivesTheDefaultsExactly) {
    KyGfxSettings defaults;
    defaults.fogStart = 12.5f;
    defaults.clearColor = KyColor(10, 20, 30, 40);
    defaults.fogColorA = KyColor(1, 2, 3, 4);  // alpha is not blended: 255 out
    KyGfxSettingsRegistry::instance().setDefaults(defaults);
    const KyGfxSettings out = blendAt(KyVector3(1, 2, 3));
    EXPECT_EQ(out.fogStart, 12.5f);
    EXPECT_EQ(out.clearColor.toWord(), KyColor(10, 20, 30, 40).toWord());
    EXPECT_EQ(out.fogColorA.toWord(), KyColor(1, 2, 3, 255).toWord());
    // A field the test never set: the record's own initial value has to come through the blend
    // unchanged.
    EXPECT_EQ(out.hbaoAmbientFactor, 0.55f);
}

TEST_F(KyGfxSettingsBlendTest, PartialAndOverlappingWeights) {
    KyHeldEntity<KyFixedWeightVolume> a(0.25f);
    a->getSettings().cameraFarPlane = 100.0f;  // default 500
    a->getSettings().tint = KyColor(55, 255, 255, 255);
    KyGfxSettingsRegistry::instance().add(a.e);
    KyGfxSettings out = blendAt(KyVector3());
    // The volume's weight of 0.25 leaves 0.75 for the defaults: 25 + 375 = 400.
    EXPECT_FLOAT_EQ(out.cameraFarPlane, 0.25f * 100.0f + 0.75f * 500.0f);
    EXPECT_EQ(out.tint.r, 205);  // 0.25·55 + 0.75·255 = 205
    // Two full-weight volumes: their average, the defaults play no part.
    a->weight = 1.0f;
    KyHeldEntity<KyFixedWeightVolume> b(1.0f);
    b->getSettings().cameraFarPlane = 300.0f;
    b->getSettings().tint = KyColor(155, 255, 255, 255);
    KyGfxSettingsRegistry::instance().add(b.e);
    out = blendAt(KyVector3());
    // The weights add up to 2, so the sum is divided by it: (100 + 300) / 2 = 200, and for the red
    // channel (55 + 155) / 2 = 105. No share is left for the default of 500.
    EXPECT_FLOAT_EQ(out.cameraFarPlane, 200.0f);
    EXPECT_EQ(out.tint.r, 105);
    // A volume of weight 0 (and one not triggered) adds nothing.
    b->weight = 0.0f;
    // The volume keeps its position weight of 1, but without a trigger its time weight is 0. With
    // the other volume at 0 as well, the defaults take the full share.
    a->alwaysActive = false;
    out = blendAt(KyVector3());
    EXPECT_FLOAT_EQ(out.cameraFarPlane, 500.0f);
}

TEST_F(KyGfxSettingsBlendTest, HalfAStepAboveAByteResolvesUp) {
    KyHeldEntity<KyFixedWeightVolume> a(0.5f);
    a->getSettings().clearColor = KyColor(1, 0, 0, 255);  // 0.5 · 1 + 0.5 · 0 = 0.5 of a step
    KyGfxSettingsRegistry::instance().add(a.e);
    // Cutting off the fraction would give 0 here, so this pins down rounding to nearest with
    // halves going up.
    EXPECT_EQ(blendAt(KyVector3()).clearColor.r, 1);
}

TEST_F(KyGfxSettingsBlendTest, TimeEnvelopeRampsHoldsAndFalls) {
    KyHeldEntity<KyFixedWeightVolume> e(1.0f);
    e->alwaysActive = false;
    e->rampUpTime = 2.0f;
    e->duration = 1.0f;
    e->rampDownTime = 4.0f;
    EXPECT_EQ(e->getTimeWeight(), 0.0f);  // not triggered
    e->trigger();
    // The timer counts down and starts at the whole length of the envelope: 2 + 1 + 4 = 7.
    EXPECT_FLOAT_EQ(e->getTimer(), 7.0f);
    struct Step {
        // Each step ticks first and checks afterwards, so the timer reads 7, 6, 5, 4.5, 3, 0, -1.
        // Down to 5 the weight is (7 - timer) / 2, which gives 0.5 at 6; between 5 and 4 it holds
        // at 1; below 4 it is timer / 4, which gives 0.75 at 3.
        float dt, weight;
    } steps[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {1.5f, 0.75f}, {3.0f, 0.0f}, {1.0f, 0.0f}};
    for (const Step& s : steps) {
        e->tick(s.dt);
        EXPECT_NEAR(e->getTimeWeight(), s.weight, 1e-6f) << "timer " << e->getTimer();
    }
    EXPECT_LT(e->getTimer(), 0.0f);  // keeps running down after the end
    // A trigger while the envelope runs changes nothing.
    e->trigger();
    e->tick(1.0f);
    e->trigger();
    EXPECT_FLOAT_EQ(e->getTimer(), 6.0f);
}

TEST_F(KyGfxSettingsBlendTest, ZeroRampsJumpStraightBetweenZeroAndOne) {
    KyHeldEntity<KyFixedWeightVolume> e(1.0f);
    e->alwaysActive = false;
    // With both ramps at 0 the timer holds only the duration of 2, and dividing by a ramp time
    // would be a division by zero. The ticks stop 0.001 before the end and then 0.001 after it.
    e->rampUpTime = 0.0f;
    e->duration = 2.0f;
    e->rampDownTime = 0.0f;
    e->trigger();
    EXPECT_EQ(e->getTimeWeight(), 1.0f);  // no ramp up: full from the trigger on
    e->tick(1.999f);
    EXPECT_EQ(e->getTimeWeight(), 1.0f);
    e->tick(0.002f);
    EXPECT_EQ(e->getTimeWeight(), 0.0f);  // the hold ended: straight to 0
}

TEST_F(KyGfxSettingsBlendTest, VolumeShapesFallOffFromTheInnerPart) {
    KyHeldEntity<KyBox2dGfxSettingsEntity> box2d;
    KyHeldEntity<KyBox3dGfxSettingsEntity> box3d;
    KyHeldEntity<KyEllipse2dGfxSettingsEntity> ellipse2d;
    KyHeldEntity<KyEllipse3dGfxSettingsEntity> ellipse3d;
    for (KyGfxSettingsEntity* e : {static_cast<KyGfxSettingsEntity*>(box2d.e), static_cast<KyGfxSettingsEntity*>(box3d.e),
                                   static_cast<KyGfxSettingsEntity*>(ellipse2d.e),
                                   static_cast<KyGfxSettingsEntity*>(ellipse3d.e)}) {
        // The scale acts as half-extents around the position: 2 in x, 4 in y and 1 in z. World
        // transform and scale are refreshed by hand after the local values change.
        e->getTransform()->setLocalPositionScale(KyVector3(10, 0, 0), KyVector3(2, 4, 1), false);
        e->getTransform()->updateWorldTransform();
        e->getTransform()->updateWorldScale();
    }
    // Offsets are taken relative to the half-extents. At (11.5, 3, 0) x gives 1.5 / 2 and y gives
    // 3 / 4, both 0.75: the boxes multiply 0.5 by 0.5, while the ellipses see a radius of about
    // 1.06 and are already outside. At x = 12.5 the ratio is 1.25, outside every shape.
    struct Case {
        KyVector3 p;
        float box2d, box3d, ellipse2d, ellipse3d;
    } cases[] = {
        {{10, 0, 0}, 1, 1, 1, 1},
        {{11.5f, 0, 0}, 0.5f, 0.5f, 0.5f, 0.5f},     // x = 0.75 of the half-extent
        {{11.5f, 3, 0}, 0.25f, 0.25f, 0, 0},         // both box factors 0.5; outside the ellipses
        {{10, 0, 5}, 1, 0, 1, 0},                    // far above: only the 2D prisms
        {{12.5f, 0, 0}, 0, 0, 0, 0},                 // outside
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(box2d->getWeightAt(c.p), c.box2d, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(box3d->getWeightAt(c.p), c.box3d, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(ellipse2d->getWeightAt(c.p), c.ellipse2d, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(ellipse3d->getWeightAt(c.p), c.ellipse3d, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    // Volumes join the list at post-load and leave it at pre-release, in order.
    box3d->onPostLoad();
    ellipse2d->onPostLoad();
    box2d->onPostLoad();
    // Taking out the middle volume must leave the other two in their joining order, not move the
    // last one into the gap. None of them was triggered, so membership does not depend on the
    // envelope.
    ellipse2d->onPreRelease();
    const auto& list = KyGfxSettingsRegistry::instance().getVolumes();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], box3d.e);
    EXPECT_EQ(list[1], box2d.e);
    box3d->onPreRelease();
    box2d->onPreRelease();
    EXPECT_TRUE(KyGfxSettingsRegistry::instance().getVolumes().empty());
}

TEST_F(KyGfxSettingsBlendTest, SurfacesAndZeroScalesWeighNothing) {
    KyHeldEntity<KyBox2dGfxSettingsEntity> box2d;
    KyHeldEntity<KyBox3dGfxSettingsEntity> box3d;
    KyHeldEntity<KyEllipse2dGfxSettingsEntity> ellipse2d;
    KyHeldEntity<KyEllipse3dGfxSettingsEntity> ellipse3d;
    KyGfxSettingsEntity* all[] = {box2d.e, box3d.e, ellipse2d.e, ellipse3d.e};
    // Puts all four shapes at the origin with one scale and refreshes their world values, so that
    // each weight below belongs to the current scale.
    auto placeAll = [&](const KyVector3& scale) {
        for (KyGfxSettingsEntity* e : all) {
            e->getTransform()->setLocalPositionScale(KyVector3(0, 0, 0), scale, false);
            e->getTransform()->updateWorldTransform();
            e->getTransform()->updateWorldScale();
        }
    };
    placeAll(KyVector3(2, 2, 2));
    // On a box face (|x| = 1) inside with weight 0; on the ellipse surface
    // (r = 1) outside: both 0.
    for (KyGfxSettingsEntity* e : all) {
        EXPECT_EQ(e->getWeightAt(KyVector3(2, 0, 0)), 0.0f) << e->getTypeRecord()->className;
        // The negative side and the other axis, so that the sign of the offset and the choice of
        // axis are covered as well.
        EXPECT_EQ(e->getWeightAt(KyVector3(0, -2, 0)), 0.0f) << e->getTypeRecord()->className;
    }
    // A zero scale on any axis the shape uses: 0 everywhere, the centre too.
    const KyVector3 flat[] = {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}, {0, 0, 0}};
    for (const KyVector3& scale : flat) {
        placeAll(scale);
        for (KyGfxSettingsEntity* e : all) {
            const bool usesZ = e == box3d.e || e == ellipse3d.e;
            // Only the 2D shapes with scale (2, 2, 0) still have a volume: they ignore z, and both
            // points lie well inside, at most 0.25 of the half-extent per axis, so they weigh 1.
            // The test on x rules out the all-zero scale, which also has z = 0.
            const float expected = (scale.z == 0.0f && scale.x != 0.0f && !usesZ) ? 1.0f : 0.0f;
            // The two points cover both ways a zero scale can spoil a division: 0 / 0 at the
            // centre gives NaN, 0.5 / 0 beside it gives infinity.
            for (const KyVector3& p : {KyVector3(0, 0, 0), KyVector3(0.5f, 0.5f, 0.5f)}) {
                const float w = e->getWeightAt(p);
                EXPECT_TRUE(std::isfinite(w));
                EXPECT_EQ(w, expected) << e->getTypeRecord()->className << " scale " << scale.x << "," << scale.y
                                       << "," << scale.z;
            }
        }
    }
}

TEST_F(KyGfxSettingsBlendTest, GlobalEntityTriggerSetsTheDefaultsAndNeverJoinsTheList) {
    KyHeldEntity<KyGlobalGfxSettingsEntity> global;
    global->getSettings().gammaCurve = 2.0f;
    global->onPostLoad();
    EXPECT_TRUE(KyGfxSettingsRegistry::instance().getVolumes().empty());
    EXPECT_EQ(global->getWeightAt(KyVector3()), 0.0f);
    // Loading the entity changes nothing yet: the blend still gives the record's own value of 1.
    EXPECT_EQ(blendAt(KyVector3()).gammaCurve, 1.0f);
    // The trigger copies the entity's settings into the registry's defaults. With no volume in the
    // list the blend returns them as they are; TearDown puts the plain defaults back.
    global->trigger();
    EXPECT_EQ(blendAt(KyVector3()).gammaCurve, 2.0f);
    // The entity's own defaults differ from the record's in the fog range.
    EXPECT_EQ(global->getSettings().fogStart, 500.0f);
    EXPECT_EQ(global->getSettings().fogEnd, 1000.0f);
    global->onPreRelease();
}

TEST_F(KyGfxSettingsBlendTest, CameraHookBlendsAtTheEye) {
    KyHeldEntity<KyBox3dGfxSettingsEntity> box;
    box->getSettings().cameraFarPlane = 50.0f;
    box->getTransform()->setLocalPositionScale(KyVector3(0, 0, 0), KyVector3(1, 1, 1), false);
    box->getTransform()->updateWorldTransform();
    box->getTransform()->updateWorldScale();
    box->onPostLoad();
    KyCamera camera;
    // The eye is inside the box, whose half-extent is 1, and the target at x = 5 is outside. A
    // blend at the target would give 500 instead of 50.
    camera.setViewMatrix(KyVector3(0.1f, 0, 0), KyVector3(5, 0, 0), KyVector3(0, 0, 1));
    KyGfxSettings out;
    KyGfxSettingsRegistry::blendAtCamera(camera, out);
    EXPECT_FLOAT_EQ(out.cameraFarPlane, 50.0f);
    // The eye moves out of the box while the target stays and the line of sight still crosses the
    // box. The result must return to the default, and the 50 left in the reused record must be
    // overwritten.
    camera.setViewMatrix(KyVector3(-8, 0, 0), KyVector3(5, 0, 0), KyVector3(0, 0, 1));
    KyGfxSettingsRegistry::blendAtCamera(camera, out);
    EXPECT_FLOAT_EQ(out.cameraFarPlane, 500.0f);
    box->onPreRelease();
}

}  // namespace
