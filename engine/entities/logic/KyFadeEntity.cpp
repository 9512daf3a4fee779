/*
 * Runs an alpha ramp over several frames. A start input goes through start(), which sends the
 * first alpha and registers tick(); each tick sends one value until the duration is used up, then
 * unregisters itself. m_state tells whether a fade runs and which way, and both start() and tick()
 * check it first.
 */
#include "KyFadeEntity.h"

#include "KyBasicProperty.h"
#include "KyTickManager.h"

#include <new>

const KyTypeRecord KyFadeEntity::kTypeRecord{"KyFadeEntity", &KyEntity::kTypeRecord};

KyEntity* KyFadeEntity::create(const char*) { return new (std::nothrow) KyFadeEntity(); }

KyFadeEntity::KyFadeEntity() : KyScriptEntity(150) {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Duration", duration));
    addInput("StartFadeIn", KyRetVal::kNone, KyParamDecl(), &KyFadeEntity::onStartFadeIn);
    addInput("StartFadeOut", KyRetVal::kNone, KyParamDecl(), &KyFadeEntity::onStartFadeOut);
    m_setAlpha = addOutput("SetAlpha", KyRetVal::kNone, KyParamDecl(1, KyParams::kFloat));
    m_done = addOutput("Done");
}

// Destroyed mid-fade: the tick must not outlive the entity.
KyFadeEntity::~KyFadeEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyFadeEntity::onPreRelease() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Decision);
    // Back to idle, or start() would refuse every later fade.
    m_state = kIdle;
}

KyRetVal KyFadeEntity::onStartFadeIn(const KyParams&) {
    start(kFadingIn, 0.0f);
    return KyRetVal::none();
}

KyRetVal KyFadeEntity::onStartFadeOut(const KyParams&) {
    start(kFadingOut, 1.0f);
    return KyRetVal::none();
}

void KyFadeEntity::start(State state, float alpha) {
    if (m_state != kIdle) return;
    // The state is set before the first alpha goes out, so a "SetAlpha" handler that asks for a
    // fade is turned away.
    m_state = state;
    m_elapsed = 0.0f;
    sendAlpha(alpha);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyFadeEntity::tick, KyTickPhase::Decision);
}

void KyFadeEntity::sendAlpha(float alpha) {
    KyParams params;
    params.addFloat(alpha);
    fire(m_setAlpha, params);
}

void KyFadeEntity::tick(float step) {
    if (m_state == kIdle) return;
    // The direction is kept in a local because m_state is cleared, and may be set anew by a "Done"
    // handler, before alpha is chosen.
    const bool in = m_state == kFadingIn;
    float alpha;
    // Tested before the step is added, so the first tick sees 0 elapsed. A duration of 0 or less
    // finishes at once and never reaches the division below.
    const bool finished = m_elapsed >= duration;
    if (finished) {
        // Going idle and unregistering both come before "Done", so a handler can start another
        // fade and its new registration is not removed here.
        m_state = kIdle;
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Decision);
        fire(m_done, noParams());
        alpha = in ? 1.0f : 0.0f;
    } else {
        // With a duration of 2 and 0.5 elapsed, t is 0.25: a fade in sends 0.25, a fade out 0.75.
        const float t = m_elapsed / duration;
        alpha = in ? t : 1.0f - t;
    }
    sendAlpha(alpha);
    // A "Done" handler may have started the next fade, whose time begins at 0.
    if (!finished) m_elapsed += step;
}
