/*
 * Runs one pooled particle effect for a cinematic layer. onStart takes the instance and registers
 * the build tick, onAdvance passes it the actor's placement, tickBuild simulates it and decides
 * whether the draw component shows, and onStop gives both back. Everything shares m_instance,
 * which is null outside a run or when no instance could be had, so each user checks it first.
 */
#include "KyCinematicPfxActor.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyGfxDrawParams.h"
#include "KyMathUtil.h"
#include "KyPfx.h"
#include "KyPfxSystemInstance.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"

const KyTypeRecord KyCinematicPfxActor::kTypeRecord{"KyCinematicPfxActor", &KyCinematicActor::kTypeRecord};

KyCinematicPfxActor::KyCinematicPfxActor() : m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)) {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Pfx Name", pfxName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Pfx Scale", pfxScale));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Pfx Color", pfxColor));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", initiallyActive));
    // The callbacks read m_instance at draw time, so they need no rebinding when a new start
    // replaces the instance.
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) {
        if (m_instance) m_instance->draw(params);
    };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) {
        if (m_instance) m_instance->drawShadow(params);
    };
    getEventMap().registerHandler("Start", [this](const KyParams&) {
        if (m_instance) m_instance->start();
    });
    getEventMap().registerHandler("Stop", [this](const KyParams&) {
        if (m_instance) m_instance->stop(false);
    });
    getEventMap().registerHandler("Kill", [this](const KyParams&) {
        if (m_instance) m_instance->stop(true);
    });
}

// A cinematic destroyed while it plays still gives its effect back.
KyCinematicPfxActor::~KyCinematicPfxActor() { onStop(); }

void KyCinematicPfxActor::onStart() {
    KyCinematicActor::onStart();
    // A second start without a stop in between returns the earlier instance before its pointer is
    // overwritten.
    releaseInstance();
    if (KyPfx* pfx = KyPfx::instance()) m_instance = pfx->createSystemInstance(pfxName.c_str());
    // m_ticking keeps a repeated start from registering the same handler twice.
    if (KyTickManager* ticks = KyTickManager::instance(); ticks && !m_ticking) {
        ticks->registerHandler(this, &KyCinematicPfxActor::tickBuild, KyTickPhase::Build);
        m_ticking = true;
    }
    if (initiallyActive && m_instance) m_instance->start();
}

void KyCinematicPfxActor::releaseInstance() {
    if (!m_instance) return;
    // Hidden before the instance goes back to the pool, since the draw callbacks use it.
    m_draw->hide();
    if (KyPfx* pfx = KyPfx::instance()) pfx->releaseSystemInstance(m_instance);
    m_instance = nullptr;
}

// Can run more than once, as at stop and again from the destructor: the null instance and the
// cleared m_ticking turn the second call into a no-op.
void KyCinematicPfxActor::onStop() {
    releaseInstance();
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Build);
    m_ticking = false;
}

void KyCinematicPfxActor::onAdvance(float) {
    if (!m_instance) return;
    const KyMatrix world = getWorldTransform();
    m_instance->setMatrix(world);
    m_instance->setRotation(KyMathUtil::matrixToEulerAngles(world));
    m_instance->setLinearVelocity(getWorldVelocity());
}

void KyCinematicPfxActor::tickBuild(float dt) {
    if (!m_instance) return;
    m_instance->tick(dt, false);
    // An effect without particles is hidden but keeps ticking, so it shows again on the first tick
    // that leaves it with a live particle.
    if (m_instance->getParticleCount() <= 0) {
        m_draw->hide();
        return;
    }
    m_draw->show();
    // Particles move and spawn, so the bounds are taken again after every tick.
    m_draw->updateVisibility(m_instance->getAabb());
}

void KyCinematicPfxActor::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (m_instance && params.camera) m_instance->draw(KyGfxDrawParams(*params.camera));
}
