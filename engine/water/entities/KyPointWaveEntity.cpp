/*
 * Turns script requests into ring waves and keeps track of them until they end. The "Emit" plug
 * only raises a flag, tickDecision turns the flag into a wave and lists it, and onPointWaveExpired
 * takes it off the list again. The list owns one reference for each wave, which is given back
 * either on expiry or in releaseWaves. The tick handler must be registered at post-load, or a
 * raised flag is never acted on.
 */
#include "KyPointWaveEntity.h"

#include "KyMotionComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyWater.h"

#include <algorithm>

const KyTypeRecord KyPointWaveEntity::kTypeRecord{"KyPointWaveEntity", &KyEntity::kTypeRecord};

KyPointWaveEntity::KyPointWaveEntity() : KyWaveEntity(true, kEditPosition) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_motion = addComponent(new KyMotionComponent(this, this));
    addFloat("Falloff Time", m_desc.falloffTime);
    addFloat("Magnitude", m_desc.magnitude);
    addFloat("Range Start", m_desc.rangeStart);
    addFloat("Range End", m_desc.rangeEnd);
    addFloat("Speed", m_desc.speed);
    addFloat("Frequency", m_desc.frequency);
    addFloat("Foaminess", m_desc.foaminess);
    m_script->addInputPlug("Emit", KyParamDecl(), [this](const KyParams&) {
        m_emitPending = true;
        return KyRetVal::none();
    });
    // "OnEmit" is offered for wiring but never fired.
    m_script->addOutputPlug("OnEmit", KyParamDecl());
    m_script->addOutputPlug("OnExpired", KyParamDecl());
    setLayoutBounds({-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
}

// An entity destroyed while post-loaded must neither stay in the tick table
// nor be called back by its waves.
KyPointWaveEntity::~KyPointWaveEntity() { releaseWaves(); }

void KyPointWaveEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyPointWaveEntity::tickDecision, KyTickPhase::Decision);
}

void KyPointWaveEntity::onPreRelease() { releaseWaves(); }

void KyPointWaveEntity::releaseWaves() {
    // The handler goes first, so no later tick can add a wave to a list that has just been
    // emptied.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    KyWater* water = KyWater::instance();
    std::vector<KyWaterPointWave*> waves;
    // Swapping empties the member before any wave is touched. The destructor's call after
    // onPreRelease therefore finds nothing, and no reference is given back twice.
    waves.swap(m_emitQueue);
    for (KyWaterPointWave* wave : waves) {
        // Removed waves never call back.
        wave->setCallback(nullptr);
        wave->removeRef();
        if (water) water->removeWave(wave);
    }
}

void KyPointWaveEntity::tickDecision(float) {
    if (!m_emitPending) return;
    // Cleared before the water check, so a request made while there is no water is dropped rather
    // than kept for later.
    m_emitPending = false;
    KyWater* water = KyWater::instance();
    if (!water) return;
    m_desc.position = worldPosition();
    KyWaterPointWave* wave = water->createPointWave(m_desc);
    wave->setCallback(this);
    m_emitQueue.push_back(wave);
}

void KyPointWaveEntity::onPointWaveExpired(KyWaterPointWave* wave) {
    // std::remove returns the old end when the wave is not listed, so held is false and no
    // reference is given back for a wave this list does not own.
    const auto end = std::remove(m_emitQueue.begin(), m_emitQueue.end(), wave);
    const bool held = end != m_emitQueue.end();
    m_emitQueue.erase(end, m_emitQueue.end());
    // The manager's reference keeps the wave alive until its tick returns.
    if (held) wave->removeRef();
    // Fired last, when the wave is already off the list. An "Emit" wired to it only raises the
    // flag, so the next wave still waits for a tick.
    if (KyScriptPlug* plug = m_script->getPlug("OnExpired")) plug->execute(KyParams());
}

void KyPointWaveEntity::onMotionUpdate() { getTransform()->setWorldTransform(m_motion->transform, true); }

void KyPointWaveEntity::updateLayoutBounds() {
    const float r = m_desc.rangeEnd;
    setLayoutBounds({-r, -r, 0.0f}, {r, r, 0.0f});
}

void KyPointWaveEntity::drawSelected(const Ky3dLayoutDrawParams& params) {
    drawRangeCylinders(m_desc.rangeStart, m_desc.rangeEnd, m_desc.magnitude, worldFrame(params));
}
