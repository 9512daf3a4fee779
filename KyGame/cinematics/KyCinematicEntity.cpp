/*
 * Runs a cinematic as a small state machine driven by script plugs and a per-frame tick. The start
 * and stop plugs call start and stop, while pause, unpause and skip just set flags that tick reads
 * on its next call. The tick handler is registered for the length of a run, and tick itself ends
 * the run by calling stop or by pausing. Screen fades go through the shared fade manager, whose
 * rate also tells tick when its own fade-out is over.
 */
#include "KyCinematicEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyCinematic.h"
#include "KyFadeManager.h"
#include "KyLog.h"
#include "KyTickManager.h"
#include "KyTimelineComponent.h"

#include <new>

const KyTypeRecord KyCinematicEntity::kTypeRecord{"KyCinematicEntity", &KyEntity::kTypeRecord};

// The type name is ignored, and a failed allocation yields null instead of an exception.
KyEntity* KyCinematicEntity::create(const char*) { return new (std::nothrow) KyCinematicEntity(); }

KyCinematicEntity::KyCinematicEntity() : KyScriptEntity(150), m_cinematic(new KyCinematic()) {
    m_cinematic->setOwner(this);
    addComponent(new Ky3dLayoutComponent(this));
    m_timelineComponent = addComponent(new KyTimelineComponent(this, m_cinematic));
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Start Time", startTime));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fade In", fadeIn));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Fade Out", fadeOut));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Time", fadeTime));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Pause On End", pauseOnEnd));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("One Shot", oneShot));
    addInput("Start", KyRetVal::kNone, KyParamDecl(), &KyCinematicEntity::onStartPlug);
    addInput("Stop", KyRetVal::kNone, KyParamDecl(), &KyCinematicEntity::onStopPlug);
    addInput("Pause", KyRetVal::kNone, KyParamDecl(), &KyCinematicEntity::onPausePlug);
    addInput("Unpause", KyRetVal::kNone, KyParamDecl(), &KyCinematicEntity::onUnpausePlug);
    addInput("Skip", KyRetVal::kNone, KyParamDecl(), &KyCinematicEntity::onSkipPlug);
    addOutput("OnStart");
    addOutput("OnStop");
    addOutput("OnEnded");
    if (KyTransformComponent* transform = getTransform()) transform->setChangeCallback([this] { copyRootTransform(); });
}

// Ends playback without firing outputs or touching the fades. The owner is cleared before the
// reference is dropped, because the cinematic outlives this entity if something else still holds
// it.
KyCinematicEntity::~KyCinematicEntity() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (m_playing) m_cinematic->stop();
    m_cinematic->setOwner(nullptr);
    m_cinematic->removeRef();
}

void KyCinematicEntity::copyRootTransform() {
    if (const KyTransformComponent* transform = getTransform())
        m_cinematic->setRootTransform(transform->getWorldTransform());
}

// Gives the cinematic its root once after loading, without waiting for a change of the transform.
void KyCinematicEntity::onLoadFinished() { copyRootTransform(); }

void KyCinematicEntity::onPreRelease() { stop(false); }

void KyCinematicEntity::start() {
    // A start during playback is ignored, also while paused. m_hasPlayed is not cleared by stop,
    // which is what makes a one-shot final.
    if ((oneShot && m_hasPlayed) || m_playing) return;
    m_currentTime = startTime;
    m_playing = true;
    m_paused = false;
    m_skipRequested = false;
    m_fadeOutStarted = false;
    m_hasPlayed = true;
    m_cinematic->start();
    kyLog("cinematic: %s starts\n", getName().c_str());
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyCinematicEntity::tick, KyTickPhase::Cinematics);
        m_ticking = true;
    }
    if (fadeIn)
        if (KyFadeManager* fades = KyFadeManager::instance()) fades->startFadeIn(fadeTime);
    // Fired last, so a script that reacts with "Stop" finds the run fully set up.
    fire("OnStart", noParams());
}

void KyCinematicEntity::stop(bool notify) {
    if (!m_playing) return;
    // Cleared before anything else, so a nested stop returns at once and "OnStop" cannot fire
    // twice for one run.
    m_playing = false;
    m_cinematic->stop();
    kyLog("cinematic: %s stops\n", getName().c_str());
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Cinematics);
    m_ticking = false;
    if (fadeOut)
        if (KyFadeManager* fades = KyFadeManager::instance()) fades->startFadeIn(-1.0f);
    if (notify) fire("OnStop", noParams());
}

void KyCinematicEntity::tick(float step) {
    if (!m_playing || m_paused) return;
    const float total = m_cinematic->getTotalTime();
    m_currentTime += step;
    // Clamping makes the last advance land exactly on the total, so the final frame is shown
    // whatever the step.
    if (m_currentTime > total) m_currentTime = total;
    m_cinematic->advance(m_currentTime);
    KyFadeManager* fades = KyFadeManager::instance();
    const bool fadeRunning = fades && fades->getRate() != 0.0f;
    // A run ends at its total time or once the fade-out begun below has finished. With "Fade Out"
    // on, a fade time of 0.5 and a skip at 3 s of 10, the fade starts in the next tick and the run
    // ends near 3.5 s.
    const bool ended = !(m_currentTime < total) || (m_fadeOutStarted && !fadeRunning);
    if (ended) {
        // Holding the last frame leaves m_playing set, so "Start" stays blocked until a "Stop".
        // Otherwise "OnStop" fires before "OnEnded".
        if (pauseOnEnd) m_paused = true;
        else stop(true);
        if (!m_skipRequested) fire("OnEnded", noParams());
    }
    // Read again because stop may have started a fade a few lines above.
    const bool running = fades && fades->getRate() != 0.0f;
    // A fade already running, such as the fade-in, delays the fade-out until it is over. Normally
    // it begins at total - fadeTime, for example 9.5 s of 10.
    if (fadeOut && !m_fadeOutStarted && fades && !running &&
        (m_skipRequested || total - fadeTime <= m_currentTime)) {
        fades->startFadeOut(fadeTime);
        m_fadeOutStarted = true;
    }
}

KyRetVal KyCinematicEntity::onStartPlug(const KyParams&) {
    start();
    return KyRetVal::none();
}

KyRetVal KyCinematicEntity::onStopPlug(const KyParams&) {
    stop(true);
    return KyRetVal::none();
}

KyRetVal KyCinematicEntity::onPausePlug(const KyParams&) {
    m_paused = true;
    return KyRetVal::none();
}

KyRetVal KyCinematicEntity::onUnpausePlug(const KyParams&) {
    m_paused = false;
    return KyRetVal::none();
}

KyRetVal KyCinematicEntity::onSkipPlug(const KyParams&) {
    // Takes effect in tick, so a paused cinematic reacts after it is unpaused; start clears the
    // flag.
    m_skipRequested = true;
    return KyRetVal::none();
}
