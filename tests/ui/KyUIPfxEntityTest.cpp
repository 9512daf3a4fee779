// The UI particle entity: where its effect stands before the screen camera
// for a UI point (through the entity's placement, the anchor and the UI
// transform), the time it ticks on, its plugs and a name that leads nowhere.
#include "../pfx/KyPfxQuadTestFixture.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyUI.h"
#include "KyUIPfxEntity.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr float kUIPfxNear = 0.5f;
constexpr float kUIPfxFar = 100.0f;

// A fountain of 20 quads a second, each living 1 s.
std::string uiPfxFountain() {
    return KyPfxQuadTestFixture::quadPattern(
        R"("Sorting": "UI")",
        KyPfxQuadTestFixture::process("Emit", "KyPfxEmitQuadFountain", R"("Spawn Per Second": 20,
            "Min Lifespan": 1, "Max Lifespan": 1)"));
}

// The crop the game gives UI space (authoring 3:2) on a display of `aspect`:
// pillarboxed when wider, letterboxed when narrower.
KyMatrix uiCrop(float aspect) {
    KyMatrix m = KyMatrix::kIdentity;
    const float s = 1.5f / aspect;
    if (s < 1.0f) {
        m.m[0][0] = s;
        m.m[3][0] = (1.0f - s) * 0.5f;
    } else {
        m.m[1][1] = 1.0f / s;
        m.m[3][1] = (1.0f - 1.0f / s) * 0.5f;
    }
    return m;
}
}  // namespace

class KyUIPfxEntityTest : public KyPfxQuadTestFixture {
protected:
    void SetUp() override {
        KyPfxQuadTestFixture::SetUp();
        m_ui.create();
        m_ui->setAuthoringSize(1620.0f, 1080.0f);
        m_ticks.create();
        ASSERT_TRUE(m_ticks->init());
        m_viewports->setScreenCameraProjection(1.0f, 16.0f / 9.0f, kUIPfxNear, kUIPfxFar);
        m_pfx->releaseSystemInstance(make(uiPfxFountain()));
    }
    void TearDown() override {
        for (KyUIPfxEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        m_ticks.reset();
        m_ui.reset();
        KyPfxQuadTestFixture::TearDown();
    }
    KyUIPfxEntity* effect(const char* name = "S", bool initiallyActive = false) {
        auto* e = new KyUIPfxEntity();
        m_entities.push_back(e);
        e->pfxName = name;
        e->initiallyActive = initiallyActive;
        e->postLoad();
        return e;
    }
    const KyCamera& screen() const { return m_viewports->getScreenCamera(); }
    int liveParticles(const KyUIPfxEntity& e) const { return pattern(*e.getSystemInstance()).getParticleCount(); }

    KyScopedComponent<KyUI> m_ui;
    KyScopedComponent<KyTickManager> m_ticks;
    std::vector<KyUIPfxEntity*> m_entities;
};

TEST_F(KyUIPfxEntityTest, TheEffectStandsWhereTheScreenCameraSeesItsUIPointAtPfxDist) {
    struct Case {
        const char* what;
        float displayAspect;
        KyVector3 entityAt;
        float entityScale;
        KyVector2 pfxPos;
        float dist;
        KyVector2 display;  // expected screen fractions
    };
    const float s = 1.5f / (16.0f / 9.0f);
    const Case cases[] = {
        {"the middle, on the near plane", 16.0f / 9.0f, {0, 0, 0}, 1.0f, {810, 540}, kUIPfxNear, {0.5f, 0.5f}},
        {"the middle, 10 units out", 16.0f / 9.0f, {0, 0, 0}, 1.0f, {810, 540}, 10.0f, {0.5f, 0.5f}},
        {"placed and scaled by the entity", 16.0f / 9.0f, {405, 270, 0}, 2.0f, {0, 135}, 25.0f,
         {(1.0f - s) * 0.5f + s * 0.25f, 0.5f}},
        {"the top left corner of UI space on 16:9", 16.0f / 9.0f, {0, 0, 0}, 1.0f, {0, 0}, 10.0f,
         {(1.0f - s) * 0.5f, 0.0f}},
        {"the top left corner of UI space on 4:3", 4.0f / 3.0f, {0, 0, 0}, 1.0f, {0, 0}, 10.0f,
         {0.0f, (1.0f - 1.0f / (1.5f / (4.0f / 3.0f))) * 0.5f}},
    };
    for (const Case& c : cases) {
        m_ui->setTransform(uiCrop(c.displayAspect));
        KyUIPfxEntity* e = effect();
        e->getTransform()->setLocalPositionScale(c.entityAt, KyVector3(c.entityScale, c.entityScale, 1.0f), true);
        e->pfxPos = c.pfxPos;
        e->pfxDist = c.dist;
        const KyMatrix m = e->computeTransform(screen());
        const KyVector3 seen = screen().worldToScreen(m.getTranslation());
        EXPECT_NEAR(seen.x, c.display.x, 1e-4f) << c.what;
        EXPECT_NEAR(seen.y, c.display.y, 1e-4f) << c.what;
        EXPECT_NEAR(seen.z, (c.dist - kUIPfxNear) / (kUIPfxFar - kUIPfxNear), 1e-5f) << c.what;
        for (int r = 0; r < 3; ++r) {
            const KyVector3 axis = m.getRow(r), want = screen().getCameraTransform().getRow(r);
            EXPECT_NEAR(axis.x, want.x, 1e-6f) << c.what << " row " << r;
            EXPECT_NEAR(axis.y, want.y, 1e-6f) << c.what << " row " << r;
            EXPECT_NEAR(axis.z, want.z, 1e-6f) << c.what << " row " << r;
        }
    }
    // On the near plane the depth fraction is exactly 0: the point lies on
    // the camera's forward axis at the near distance.
    KyUIPfxEntity* e = effect();
    e->pfxPos = KyVector2(810, 540);
    e->pfxDist = kUIPfxNear;
    m_ui->setTransform(KyMatrix::kIdentity);
    EXPECT_EQ(e->depthFraction(screen()), 0.0f);
    const KyVector3 onNear = e->computeTransform(screen()).getTranslation();
    EXPECT_NEAR(onNear.y, kUIPfxNear, 1e-6f);
    EXPECT_NEAR(onNear.x, 0.0f, 1e-6f);
    EXPECT_NEAR(onNear.z, 0.0f, 1e-6f);
    // A camera whose planes meet has no depth between them.
    KyCamera flat;
    flat.setProjection(1.0f, 1.0f, 3.0f, 3.0f);
    EXPECT_EQ(e->depthFraction(flat), 0.0f);
}

TEST_F(KyUIPfxEntityTest, AnAnchoredPfxPosMovesIntoTheMarginWithItsAnchor) {
    struct Case {
        const char* what;
        float displayAspect;
        const char* anchor;
        int code;
        float ratio;
        KyVector2 shift;  // of the seen point against the unanchored one, in screen fractions
    };
    const float s16 = 1.5f / (16.0f / 9.0f), t16 = (1.0f - s16) * 0.5f;
    const float s4 = 1.0f / (1.5f / (4.0f / 3.0f)), t4 = (1.0f - s4) * 0.5f;
    const Case cases[] = {
        {"left on 16:9", 16.0f / 9.0f, "h", KyUIAnchor::kLeft, 1.0f, {-t16, 0.0f}},
        {"right on 16:9", 16.0f / 9.0f, "h", KyUIAnchor::kRight, 1.0f, {t16, 0.0f}},
        {"half right on 16:9", 16.0f / 9.0f, "h", KyUIAnchor::kRight, 0.5f, {t16 * 0.5f, 0.0f}},
        {"top on 4:3", 4.0f / 3.0f, "v", KyUIAnchor::kTop, 1.0f, {0.0f, -t4}},
        {"bottom on 4:3", 4.0f / 3.0f, "v", KyUIAnchor::kBottom, 1.0f, {0.0f, t4}},
        {"top on 16:9 has no margin to go to", 16.0f / 9.0f, "v", KyUIAnchor::kTop, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        m_ui->setTransform(uiCrop(c.displayAspect));
        KyUIPfxEntity* e = effect();
        e->pfxPos = KyVector2(400, 300);
        const KyVector3 plain = screen().worldToScreen(e->computeTransform(screen()).getTranslation());
        if (c.anchor[0] == 'h')
            e->anchor.init(c.code, KyUIAnchor::kNone, c.ratio, 1.0f);
        else
            e->anchor.init(KyUIAnchor::kNone, c.code, 1.0f, c.ratio);
        const KyVector3 anchored = screen().worldToScreen(e->computeTransform(screen()).getTranslation());
        EXPECT_NEAR(anchored.x - plain.x, c.shift.x, 1e-4f) << c.what;
        EXPECT_NEAR(anchored.y - plain.y, c.shift.y, 1e-4f) << c.what;
    }
}

TEST_F(KyUIPfxEntityTest, TheTickPlacesTheInstanceAndRealTimeKeepsItsSpeedInSlowMotionAndPause) {
    struct Case {
        bool realTime, paused, slowMotion;
        float time;  // of the effect after five frames of 0.1 s
    };
    // "Build" sees the previous frame's step: 0 on the first frame.
    const Case cases[] = {{false, false, false, 0.4f}, {true, false, false, 0.5f}, {false, false, true, 0.04f},
                          {true, false, true, 0.5f},   {false, true, false, 0.0f}, {true, true, false, 0.5f}};
    for (const Case& c : cases) {
        m_ticks.reset();
        m_ticks.create();
        ASSERT_TRUE(m_ticks->init());
        m_ticks->setFixedStep(0.1f);
        m_ticks->setPaused(c.paused);
        m_ticks->setSlowMotion(c.slowMotion);
        KyUIPfxEntity* e = effect("S", true);
        e->useRealTime = c.realTime;
        e->pfxPos = KyVector2(200, 100);
        for (int i = 0; i < 5; ++i) m_ticks->tick();
        const std::string what = std::string(c.realTime ? "real time" : "phase time") + (c.paused ? ", paused" : "") +
                                 (c.slowMotion ? ", slow motion" : "");
        EXPECT_NEAR(e->getSystemInstance()->getCurrentTime(), c.time, 1e-5f) << what;
        EXPECT_EQ(e->getSystemInstance()->getMatrix().getTranslation(),
                  e->computeTransform(screen()).getTranslation())
            << what;
        e->preRelease();
    }
}

TEST_F(KyUIPfxEntityTest, KillClearsTheEffectAtOnceAndStopLetsTheParticlesLiveOut) {
    KyUIPfxEntity* e = effect();
    ASSERT_NE(e->getSystemInstance(), nullptr) << "made at post-load, idle until Start";
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kIdle);
    e->tick(0.2f);
    EXPECT_EQ(liveParticles(*e), 0);

    e->getScript().fire("Start");
    e->tick(0.2f);
    ASSERT_GT(liveParticles(*e), 0);
    e->getScript().fire("Kill");
    EXPECT_EQ(liveParticles(*e), 0) << "gone in the same frame";
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kIdle);
    e->tick(0.2f);
    EXPECT_EQ(liveParticles(*e), 0);

    e->getScript().fire("Start");
    e->tick(0.2f);
    const int emitted = liveParticles(*e);
    ASSERT_GT(emitted, 0);
    e->getScript().fire("Stop");
    e->tick(0.5f);
    EXPECT_EQ(liveParticles(*e), emitted) << "no more emitted, none cut short";
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kStopping);
    e->tick(0.6f);
    EXPECT_EQ(liveParticles(*e), 0) << "lived out";
    EXPECT_EQ(e->getSystemInstance()->getState(), KyPfxSystemInstance::kIdle);
    e->getScript().fire("Start");
    e->tick(0.2f);
    EXPECT_GT(liveParticles(*e), 0) << "Start after it ran out restarts it";

    e->preRelease();
    EXPECT_EQ(e->getSystemInstance(), nullptr);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0);
}

TEST_F(KyUIPfxEntityTest, ANameThatIsNoSystemLeavesPlugsTicksAndDrawsInert) {
    const std::string tooLong(300, 'S');
    for (const char* name : {"", "Nowhere", "S/Q", "S/Q/Emit", tooLong.c_str()}) {
        KyUIPfxEntity* e = effect(name, true);
        EXPECT_EQ(e->getSystemInstance(), nullptr) << name;
        for (const char* plug : {"Start", "Stop", "Kill"}) e->getScript().fire(plug);
        e->tick(0.1f);
        e->handleEvent(hashFnv32("OnUIDraw"), KyParams());
        EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kSystems), 0) << name;
    }
}
