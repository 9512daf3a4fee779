/*
 * Lets a transition drive a cinematic: the first half of the timeline plays on the way in, the
 * midpoint is held while shown, and the second half plays on the way out. "OnUITick" moves the
 * transition, and a separate handler in the cinematics phase turns its state and progress into a
 * timeline position. The cinematic is kept running from post-load to pre-release, so that it can
 * be advanced at any moment between.
 */
#include "KyUICinematicTransitionEntity.h"

#include "Ky2dLayoutComponent.h"
#include "KyCustomTransitionComponent.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyUICinematicIF.h"

const KyTypeRecord KyUICinematicTransitionEntity::kTypeRecord{"KyUICinematicTransitionEntity",
                                                              &KyEntity::kTypeRecord};

KyUICinematicTransitionEntity::KyUICinematicTransitionEntity() : KyEntity(kFlagContainer) {
    KyComponent* timeline = nullptr;
    // Created before getAnchor is called below, so that the anchor properties bind to the
    // cinematic's anchor and not to the entity's spare one.
    m_cinematic = KyUICinematicIF::create(*this, timeline);
    if (timeline) addComponent(timeline);
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyCustomTransitionComponent(this));
    addComponent(new Ky2dLayoutComponent(this, [this](bool selected) { drawLayout(selected); }));
    getAnchor().addProperties(getProperties());
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        m_transition->tick(KyParams::KyAccessor(params).getFloat());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) {
        if (m_cinematic) m_cinematic->draw();
    });
    getTransform()->setChangeCallback([this]() { updatePlacement(); });
}

KyUICinematicTransitionEntity::~KyUICinematicTransitionEntity() {
    // Unbinds the cinematic and removes the tick handler before the hold is dropped. Running it a
    // second time after a normal pre-release does no harm, as the flag is down and stopping an
    // idle cinematic does nothing.
    onPreRelease();
    if (m_cinematic) m_cinematic->release();
    m_cinematic = nullptr;
}

KyUIAnchor& KyUICinematicTransitionEntity::getAnchor() {
    return m_cinematic ? m_cinematic->getAnchor() : m_ownAnchor;
}

void KyUICinematicTransitionEntity::onLoadFinished() { updatePlacement(); }

void KyUICinematicTransitionEntity::updatePlacement() {
    if (!m_cinematic) return;
    const KyTransformComponent& t = *getTransform();
    const KyVector3 position = t.getWorldPosition();
    const KyVector3& scale = t.getWorldScale();
    m_cinematic->setPlacement(position.x, position.y, scale.x, scale.y, position.z);
}

void KyUICinematicTransitionEntity::onPostLoad() {
    // The flag keeps a repeated post-load from registering the handler twice, and stays false when
    // there is no tick manager.
    if (!m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyUICinematicTransitionEntity::tick, KyTickPhase::Cinematics);
            m_tickRegistered = true;
        }
    // Matches the time 0 to which start brings the cinematic, so the first tick compares against
    // the true position.
    m_lastTime = 0.0f;
    if (m_cinematic) m_cinematic->start();
}

void KyUICinematicTransitionEntity::onPreRelease() {
    if (m_cinematic) m_cinematic->stop();
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance())
            ticks->unregisterHandler(this, KyTickPhase::Cinematics);
    m_tickRegistered = false;
}

// For a total of 4 seconds, coming in at progress 0.5 gives 1, shown gives 2, and outgoing at
// progress 0.5 gives 3. While outgoing, progress 1 is the midpoint and 0 the end, so the time runs
// forward as progress falls. Any other state rests at 0.
float KyUICinematicTransitionEntity::targetTime() const {
    const float total = m_cinematic ? m_cinematic->getTotalTime() : 0.0f;
    const float q = m_transition->getProgress();
    switch (m_transition->getState()) {
    case KyTransitionBaseComponent::kIn: return q * 0.5f * total;
    case KyTransitionBaseComponent::kShown: return 0.5f * total;
    case KyTransitionBaseComponent::kOutgoing: return (1.0f - q * 0.5f) * total;
    default: return 0.0f;
    }
}

void KyUICinematicTransitionEntity::tick(float) {
    const float t = targetTime();
    // An unchanged target, as during the whole shown state, costs no advance.
    if (t == m_lastTime) return;
    if (m_cinematic) {
        // Going back means a restart: start does nothing while running, so stop must come first,
        // and the advance then plays forward from 0. This happens, for example, when a finished
        // way out at 4 seconds returns to a resting state at 0.
        if (t < m_lastTime) {
            m_cinematic->stop();
            m_cinematic->start();
        }
        m_cinematic->advance(t);
    }
    m_lastTime = t;
}

void KyUICinematicTransitionEntity::drawLayout(bool) {
    // A running cinematic is left alone, since the stop at the end would break off the run that
    // tick is advancing.
    if (!m_cinematic || m_cinematic->isRunning()) return;
    m_cinematic->start();
    // Half the total is the pose held while shown, so the editor previews the element fully in
    // place.
    m_cinematic->advance(0.5f * m_cinematic->getTotalTime());
    m_cinematic->draw();
    m_cinematic->stop();
}
