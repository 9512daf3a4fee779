/*
 * Keeps a progress value between 0 and 1 for an owner that draws its own transition. Starting a
 * transition sets the state and the starting progress, and tick then moves the progress and
 * notifies the owner until the end is reached. In the shown and out states, tick does nothing.
 */
#include "KyCustomTransitionComponent.h"

#include "KyEntity.h"
#include "KyHash.h"
#include "KyParams.h"

#include <algorithm>

namespace {
constexpr uint32_t kKyCustomTransitionInEvent = hashFnv32("TransitionIn");
constexpr uint32_t kKyCustomTransitionOutEvent = hashFnv32("TransitionOut");
}  // namespace

const KyTypeRecord KyCustomTransitionComponent::kTypeRecord{"KyCustomTransitionComponent",
                                                            &KyTransitionBaseComponent::kTypeRecord};

void KyCustomTransitionComponent::onPostLoad() {
    // Manual behaviours start at rest: manual-in already fully shown, manual-out fully gone.
    // Others keep the state they have.
    if (m_behavior == kManualIn) {
        m_state = kShown;
        m_progress = 1.0f;
    } else if (m_behavior == kManualOut) {
        m_state = kOut;
        m_progress = 0.0f;
    }
}

void KyCustomTransitionComponent::transitionIn(bool force) {
    if (m_behavior != kAutomatic && !force) return;
    m_state = kIn;
    m_progress = 0.0f;
}

void KyCustomTransitionComponent::transitionOut(bool force) {
    if (m_behavior != kAutomatic && !force) return;
    // Starts from 1 even when a transition in was only half done.
    m_progress = 1.0f;
    m_state = kOutgoing;
}

void KyCustomTransitionComponent::tick(float dt) {
    KyEntity* owner = getOwner();
    if (m_state == kIn) {
        // Clamped, so a step of 0.25 from 0.9 gives exactly 1. The event goes out before the state
        // changes, so the owner also gets one for the final value.
        m_progress = std::min(1.0f, m_progress + stepOver(dt, durationIn()));
        if (owner) owner->handleEvent(kKyCustomTransitionInEvent, KyParams());
        if (m_progress >= 1.0f) m_state = kShown;
    } else if (m_state == kOutgoing) {
        m_progress = std::max(0.0f, m_progress - stepOver(dt, durationOut()));
        if (owner) owner->handleEvent(kKyCustomTransitionOutEvent, KyParams());
        if (m_progress <= 0.0f) m_state = kOut;
    }
}
