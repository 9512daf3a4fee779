// The level effect entities: a static effect started, stopped and killed
// from script, tinted and following its transform; a one-shot entity whose
// plugs reach only its latest effect.
#include "Ky3dDrawComponent.h"
#include "Ky3dDrawManager.h"
#include "KyCamera.h"
#include "KyGfxDrawParams.h"
#include "KyOneShotPfxEntity.h"
#include "KyPfxManager.h"
#include "KyPfxQuadTestFixture.h"
#include "KyScriptComponent.h"
#include "KyStaticPfxEntity.h"
#include "KyTransformComponent.h"

#include <gtest/gtest.h>

namespace {
// A burst of two particles living 9 s, 1 m left and right of the origin.
std::string pfxLevelEffect(const char* space) {
    // With zero velocity the particles stay where they are laid, so the bounds shift only when the
    // space carries them along. The 9 s lifespan outlasts the few ticks of 0.1 s, so a particle
    // that vanishes was killed.
    return KyPfxQuadTestFixture::quadPattern(
        std::string(R"("Space": ")") + space + "\"",
        KyPfxQuadTestFixture::process("Burst", "KyPfxEmitQuadFountainBurst", R"("Particle Count": 2,
            "Min Lifespan": 9, "Max Lifespan": 9, "Min Linear Velocity": {"X": 0, "Y": 0, "Z": 0}, "Max Linear Velocity": {"X": 0, "Y": 0, "Z": 0},
            "Min Position": {"X": -1, "Y": 0, "Z": 0}, "Max Position": {"X": 1, "Y": 0, "Z": 0})"));
}

// A matrix without rotation or scale, moved by x along the X axis.
KyMatrix pfxAt(float x) {
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation(KyVector3(x, 0.0f, 0.0f));
    return m;
}
}  // namespace

class KyPfxLevelEntityTest : public KyPfxQuadTestFixture {
protected:
    // The base fixture comes first and the effect manager last, after the draw manager. TearDown
    // undoes this in reverse.
    void SetUp() override {
        KyPfxQuadTestFixture::SetUp();
        m_draws.create();
        m_manager.create();
        ASSERT_TRUE(m_manager->init());
    }
    void TearDown() override {
        // The entities go before the managers, while the systems their effects and draw components
        // belong to still exist. Some tests have already called preRelease on an entity, so a
        // second call must do no harm.
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        m_manager.reset();
        m_draws.reset();
        KyPfxQuadTestFixture::TearDown();
    }
    // Hands the entity to the fixture: TearDown drops the reference it was created with, so a test
    // must not call removeRef on it itself.
    template <typename T>
    T* add(T* entity) {
        m_entities.push_back(entity);
        return entity;
    }
    KyStaticPfxEntity* staticEffect(bool initiallyActive, const char* space = "World") {
        // What is wanted from make is the loaded definition, which the entity finds by the name
        // "S". The instance that comes with it is given back at once, so it does not disturb the
        // count of used systems.
        m_pfx->releaseSystemInstance(make(pfxLevelEffect(space)));
        auto* e = add(new KyStaticPfxEntity());
        e->effectName = "S";
        e->initiallyActive = initiallyActive;
        // postLoad comes after the fields, since it creates the effect from the name and the
        // initial state set above.
        e->postLoad();
        return e;
    }

    KyScopedComponent<Ky3dDrawManager> m_draws;
    KyScopedComponent<KyPfxManager> m_manager;
    std::vector<KyEntity*> m_entities;
};

TEST_F(KyPfxLevelEntityTest, AStaticEffectNotInitiallyActiveStaysHiddenUntilStartAndKillHidesItAtOnce) {
    KyStaticPfxEntity* e = staticEffect(false);
    ASSERT_NE(e->getSystemInstance(), nullptr);
    // Two ticks without Start show that time alone does not set the effect going.
    e->tick(0.1f);
    e->tick(0.1f);
    EXPECT_EQ(e->getSystemInstance()->getParticleCount(), 0);
    EXPECT_FALSE(e->getDrawComponent().isRegistered()) << "invisible until Start";
    e->getScript().fire("Start");
    e->tick(0.1f);
    EXPECT_EQ(e->getSystemInstance()->getParticleCount(), 2);
    EXPECT_TRUE(e->getDrawComponent().isRegistered());
    e->getScript().fire("Kill");
    // Read straight after Kill with no tick between, so the particles must have gone inside the
    // script call itself.
    EXPECT_EQ(e->getSystemInstance()->getPatternInstances().getHead()->getParticleCount(), 0) << "all at once";
    EXPECT_FALSE(e->getDrawComponent().isRegistered());
    // A further tick must not register the draw component again after Kill.
    e->tick(0.1f);
    EXPECT_FALSE(e->getDrawComponent().isRegistered());
    e->getScript().fire("Start");
    e->tick(0.1f);
    EXPECT_TRUE(e->getDrawComponent().isRegistered()) << "a later Start shows it again";
    e->getScript().fire("Stop");
    // The particles live 9 s and are a few ticks old, so the system has to stay in kStopping
    // instead of ending here.
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kStopping) << "Stop lets particles finish";
    e->preRelease();
    EXPECT_EQ(e->getSystemInstance(), nullptr);
    // Zero shows two things: preRelease gave back the entity's instance, and staticEffect gave
    // back the one it made to load the definition.
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0);
}

TEST_F(KyPfxLevelEntityTest, TheTintComesFromTheColourOrTheEnvironmentAtTheCamera) {
    KyStaticPfxEntity* e = staticEffect(true);
    // Bytes become fractions of 255, so 51 gives 0.2 and, in the camera's diffuse colour below,
    // alpha 102 gives 0.4.
    e->pfxColor = KyColor(255, 0, 51, 255);
    e->pfxScale = 2.5f;
    e->tick(0.1f);
    KyCamera camera;
    camera.getGfxSettings().pfxDiffuseColor = KyColor(0, 255, 0, 102);
    const KyGfxDrawParams params(camera);
    // kNone takes the entity's own pfxColor. The other two ignore it and take a colour from the
    // camera's settings, alpha included. The 192 in the ambient row is set nowhere in this test,
    // so that row depends on a default.
    const struct {
        int waterColor;
        KyVector4 tint;
    } cases[] = {{KyStaticPfxEntity::kNone, {1.0f, 0.0f, 0.2f, 1.0f}},
                 {KyStaticPfxEntity::kDiffuse, {0.0f, 1.0f, 0.0f, 0.4f}},
                 {KyStaticPfxEntity::kAmbient, {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f}}};
    for (const auto& c : cases) {
        e->waterColor = c.waterColor;
        // The tint is set while drawing, because it depends on the camera in the parameters.
        // Calling the draw function by hand stands in for a frame and lets one instance take a new
        // tint per case without a tick.
        e->getDrawComponent().drawFunction(params);
        const KyVector4 got = e->getSystemInstance()->getColor();
        EXPECT_FLOAT_EQ(got.x, c.tint.x) << c.waterColor;
        EXPECT_FLOAT_EQ(got.y, c.tint.y) << c.waterColor;
        EXPECT_FLOAT_EQ(got.z, c.tint.z) << c.waterColor;
        EXPECT_FLOAT_EQ(got.w, c.tint.w) << c.waterColor;
        // pfxScale was changed after postLoad, so this also shows that a later change still
        // reaches the instance.
        EXPECT_FLOAT_EQ(e->getSystemInstance()->getScale(), 2.5f);
    }
}

// Moving the entity moves its instance: "Object" particles go along, "World"
// ones stay where they were laid.
TEST_F(KyPfxLevelEntityTest, MovingAStaticEffectCarriesObjectParticlesAndLeavesWorldOnes) {
    for (const char* space : {"World", "Object"}) {
        KyStaticPfxEntity* e = staticEffect(true, space);
        e->tick(0.1f);
        ASSERT_EQ(e->getSystemInstance()->getParticleCount(), 2);
        const float before = e->getSystemInstance()->getAabb().getCenter().x;
        e->getTransform()->setWorldTransform(pfxAt(20.0f), true);
        // Checked before the next tick: setting the transform passes the matrix on at once.
        EXPECT_EQ(e->getSystemInstance()->getMatrix().getTranslation().x, 20.0f) << "the instance follows";
        // The bounds are rebuilt in the tick, so the shift of the box can be measured only after
        // this one.
        e->tick(0.1f);
        const float after = e->getSystemInstance()->getAabb().getCenter().x;
        EXPECT_NEAR(after - before, std::string(space) == "Object" ? 20.0f : 0.0f, 1e-4f) << space;
        // Gives the instance back before its definition group is removed, so the next round can
        // load the effect afresh in the other space.
        e->preRelease();
        m_pfx->removeEffectGroup("G");
    }
}

TEST_F(KyPfxLevelEntityTest, AOneShotFiredTwiceStopsOnlyItsLatestEffect) {
    m_pfx->releaseSystemInstance(make(pfxLevelEffect("World")));
    auto* e = add(new KyOneShotPfxEntity());
    e->effectName = "S";
    e->pfxScale = 3.0f;
    e->enableShadow = true;
    e->getTransform()->setWorldTransform(pfxAt(5.0f), false);
    e->postLoad();
    e->getScript().fire("Start");
    const uint32_t first = e->getHandle();
    // The second Start overwrites the stored handle. The first effect keeps running in the
    // manager, but the entity's plugs can no longer reach it.
    e->getScript().fire("Start");
    const uint32_t second = e->getHandle();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    KyPfxEntity* a = m_manager->getEntity(first);
    KyPfxEntity* b = m_manager->getEntity(second);
    ASSERT_TRUE(a && b);
    // enableShadow is passed on to the effect's draw component, while reflect, which the test
    // leaves alone, stays off.
    EXPECT_TRUE(b->getDrawComponent().shadow);
    EXPECT_FALSE(b->getDrawComponent().reflect);
    EXPECT_FLOAT_EQ(b->getSystemInstance()->getScale(), 3.0f);
    EXPECT_EQ(b->getSystemInstance()->getMatrix().getTranslation(), KyVector3(5.0f, 0.0f, 0.0f));
    e->getScript().fire("Stop");
    EXPECT_EQ(a->getSystemInstance()->getState(), KyPfxSystemInstance::kRunning) << "the earlier one runs on";
    EXPECT_EQ(b->getSystemInstance()->getState(), KyPfxSystemInstance::kStopping);
    e->getScript().fire("Kill");
    // Kill ends the effect, and the manager takes it back into the pool in its next tick; until
    // then its handle could still be looked up.
    m_manager->tick(0.1f);
    EXPECT_EQ(m_manager->getEntity(second), nullptr) << "killed and back in the pool";
    EXPECT_NE(m_manager->getEntity(first), nullptr);
    // The entity still stores the second handle, which now finds nothing. Stop must then do
    // nothing, and above all not fall back to the first effect.
    e->getScript().fire("Stop");
    EXPECT_EQ(a->getSystemInstance()->getState(), KyPfxSystemInstance::kRunning) << "a stale handle reaches nothing";

    // A failed Start also overwrites the handle, so later plugs cannot act on an effect from an
    // earlier Start.
    e->effectName = "Nothing";
    e->getScript().fire("Start");
    EXPECT_EQ(e->getHandle(), 0u) << "a name that names no system stores 0";
}
