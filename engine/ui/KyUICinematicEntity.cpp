/*
 * Runs a cinematic from script plugs and reports back through output plugs. Starting registers a
 * tick handler that advances the time until the total is reached; stopping removes it, and both
 * are guarded by the playing flag. The entity holds the cinematic from construction to destruction
 * and works without one, taking its total time as 0.
 */
#include "KyUICinematicEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyUICinematicIF.h"

#include <algorithm>

const KyTypeRecord KyUICinematicEntity::kTypeRecord{"KyUICinematicEntity", &KyEntity::kTypeRecord};

KyUICinematicEntity::KyUICinematicEntity() : KyEntity(kFlagContainer) {
    // The timeline's component comes first, so that it loads before the rest.
    KyComponent* timeline = nullptr;
    m_cinematic = KyUICinematicIF::create(*this, timeline);
    if (timeline) addComponent(timeline);
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    // Has to follow the creation of the cinematic: getAnchor picks its anchor when there is one,
    // and the properties stay bound to the anchor picked here.
    getAnchor().addProperties(getProperties());
    m_script->addInputPlug("Start", KyParamDecl(), [this](const KyParams&) {
        start();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Stop", KyParamDecl(), [this](const KyParams&) {
        stop(true);
        return KyRetVal::none();
    });
    m_script->addInputPlug("Pause", KyParamDecl(), [this](const KyParams&) {
        m_paused = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Unpause", KyParamDecl(), [this](const KyParams&) {
        m_paused = false;
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnStart", KyParamDecl());
    m_script->addOutputPlug("OnStop", KyParamDecl());
    m_script->addOutputPlug("OnEnded", KyParamDecl());
    // Tests only the playing flag, so a paused cinematic stays on screen.
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        if (m_playing && m_cinematic) m_cinematic->draw();
    });
    getTransform()->setChangeCallback([this]() { updatePlacement(); });
}

// Stops before releasing, because stop still calls the cinematic and takes the tick handler away
// from an entity about to vanish.
KyUICinematicEntity::~KyUICinematicEntity() {
    onPreRelease();
    if (m_cinematic) m_cinematic->release();
    m_cinematic = nullptr;
}

KyUIAnchor& KyUICinematicEntity::getAnchor() { return m_cinematic ? m_cinematic->getAnchor() : m_ownAnchor; }

void KyUICinematicEntity::onLoadFinished() { updatePlacement(); }

void KyUICinematicEntity::updatePlacement() {
    if (!m_cinematic) return;
    const KyTransformComponent& t = *getTransform();
    const KyVector3 position = t.getWorldPosition();
    const KyVector3& scale = t.getWorldScale();
    m_cinematic->setPlacement(position.x, position.y, scale.x, scale.y, position.z);
}

float KyUICinematicEntity::totalTime() const { return m_cinematic ? m_cinematic->getTotalTime() : 0.0f; }

void KyUICinematicEntity::start() {
    if (m_playing) return;
    m_playing = true;
    // A "Pause" received before the start does not carry over.
    m_paused = false;
    m_time = 0.0f;
    if (m_cinematic) m_cinematic->start();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyUICinematicEntity::tick, KyTickPhase::Cinematics);
    // Fired last, when the run is fully set up: a script that answers with "Stop" finds everything
    // in place to undo.
    m_script->fire("OnStart");
}

void KyUICinematicEntity::stop(bool fireEvent) {
    if (!m_playing) return;
    // Cleared first, so a nested or repeated stop returns early and "OnStop" fires once per run.
    m_playing = false;
    if (m_cinematic) m_cinematic->stop();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Cinematics);
    if (fireEvent) m_script->fire("OnStop");
}

void KyUICinematicEntity::onPreRelease() { stop(false); }

void KyUICinematicEntity::tick(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!m_playing || m_paused || !(dt > 0.0f)) return;
    const float total = totalTime();
    // Clamped so that the last advance lands exactly on the end: at 1.9 of 2.0 seconds, a step of
    // 0.2 gives 2.0. With a total of 0 the first positive step already ends the run.
    m_time = std::min(m_time + dt, total);
    // Comes before the stop below, since a stopped cinematic ignores advance.
    if (m_cinematic) m_cinematic->advance(m_time);
    // A script behind "OnStop" may start the cinematic again; the end still
    // belongs to the run that reached it.
    if (m_time >= total) {
        stop(true);
        m_script->fire("OnEnded");
    }
}
