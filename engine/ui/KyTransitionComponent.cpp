/*
 * Animates the owner with two values: a linear progress that decides the state, and a damped
 * spring that chases 1 or 0 for the springing kinds. onLoadFinished has to record the shown place
 * before the owner is moved, since each later position is reckoned from it. transitionIn and
 * transitionOut only reset these values to their starting end; the transform is first written by
 * the tick that follows.
 */
#include "KyTransitionComponent.h"

#include "KyBasicProperty.h"
#include "KyEntity.h"
#include "KyMathUtil.h"
#include "KyStaticIntEnumProperty.h"

#include <algorithm>
#include <cmath>

namespace {
const KyStaticIntEnumProperty::Entry kKyTransitionChoices[] = {
    {"None", KyTransitionComponent::kNone},
    {"Fade", KyTransitionComponent::kFade},
    {"Offset", KyTransitionComponent::kOffset},
    {"Boing", KyTransitionComponent::kBoing},
    {"OffsetBounce", KyTransitionComponent::kOffsetBounce},
    {nullptr, 0},
};
// Turns cycles per second into radians per second: the default frequency of 2 becomes about 12.57.
constexpr float kKyTransitionTwoPi = 6.2831855f;
}  // namespace

const KyTypeRecord KyTransitionComponent::kTypeRecord{"KyTransitionComponent", &KyTransitionBaseComponent::kTypeRecord};

KyTransitionComponent::KyTransitionComponent(KyEntity* owner) : KyTransitionBaseComponent(owner) {
    m_properties.add(new KyStaticIntEnumProperty("Transition", m_transition, kKyTransitionChoices));
    m_properties.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("HiddenOffset", m_hiddenOffset));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("AngularFrequency", m_angularFrequency));
    m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("DampingRatio", m_dampingRatio));
}

void KyTransitionComponent::onLoadFinished() {
    const KyTransformComponent* transform = getOwner() ? getOwner()->getTransform() : nullptr;
    if (!transform) return;
    const KyVector3 p = transform->getLocalPosition();
    m_shownPosition = KyVector2(p.x, p.y);
}

void KyTransitionComponent::onPostLoad() {
    // Shown from the start and for good, because acceptsCall refuses even forced calls for this
    // kind. The zero durations replace whatever was loaded.
    if (m_transition == kNone) {
        m_alpha = 1.0f;
        m_durationIn = 0.0f;
        m_durationOut = 0.0f;
        m_state = kShown;
        return;
    }
    // "Automatic" matches neither branch and keeps its constructed values, out with alpha 0, until
    // a call starts it.
    if (m_behavior == kManualIn) {
        m_state = kShown;
        m_progress = 1.0f;
        m_alpha = 1.0f;
        m_springPosition = 1.0f;
        m_springVelocity = 0.0f;
    } else if (m_behavior == kManualOut) {
        m_state = kOut;
        m_progress = 0.0f;
        m_alpha = 0.0f;
        m_springPosition = 0.0f;
        m_springVelocity = 0.0f;
    }
}

bool KyTransitionComponent::acceptsCall(bool force) const {
    return m_transition != kNone && (m_behavior == kAutomatic || force);
}

// Starts from fully hidden even when called halfway: at progress 0.6 it drops back to 0. For the
// sliding and springing kinds alpha 0 lasts until the next tick, which places or scales the owner
// and sets alpha to 1.
void KyTransitionComponent::transitionIn(bool force) {
    if (!acceptsCall(force)) return;
    m_state = kIn;
    m_progress = 0.0f;
    m_alpha = 0.0f;
    m_springPosition = 0.0f;
    m_springVelocity = 0.0f;
}

void KyTransitionComponent::transitionOut(bool force) {
    if (!acceptsCall(force)) return;
    m_state = kOutgoing;
    m_progress = 1.0f;
    m_alpha = 1.0f;
    m_springPosition = 1.0f;
    m_springVelocity = 0.0f;
}

// Linear and not clamped, so the spring can overshoot. With the shown x at 100 and a hidden offset
// of -40 the hidden x is 60: amount 0.25 gives 70 and amount 1.1 gives 104. The current z is kept,
// so other code may change it.
void KyTransitionComponent::placeOwner(float amount) {
    KyTransformComponent* transform = getOwner() ? getOwner()->getTransform() : nullptr;
    if (!transform) return;
    const KyVector2 s = m_shownPosition;
    const KyVector2 h(s.x + m_hiddenOffset.x, s.y + m_hiddenOffset.y);
    const KyVector3 current = transform->getLocalPosition();
    transform->setLocalPosition(KyVector3(h.x + (s.x - h.x) * amount, h.y + (s.y - h.y) * amount, current.z), true);
}

void KyTransitionComponent::tick(float dt) {
    if (m_state == kIn || m_state == kOutgoing) {
        // The clamps let the progress end on exactly 1 or 0, which the state tests below rely on.
        // A dt of 0.15 over 0.3 seconds adds 0.5, so the second tick arrives; a dt of 0.4 arrives
        // at once.
        if (m_state == kIn)
            m_progress = std::min(1.0f, m_progress + step(dt, m_durationIn));
        else
            m_progress = std::max(0.0f, m_progress - step(dt, m_durationOut));
        switch (m_transition) {
        case kFade: m_alpha = m_progress; break;
        case kOffset:
            placeOwner(m_progress);
            m_alpha = 1.0f;
            break;
        case kBoing:
        case kOffsetBounce:
            // Set again on each moving tick; the spring's own step follows at the end of this same
            // tick.
            m_springActive = true;
            m_springTarget = m_state == kIn ? 1.0f : 0.0f;
            m_alpha = 1.0f;
            break;
        default: break;
        }
        // The state changes only after the switch above, which takes the spring's target from it:
        // kShown there would send the spring back to 0.
        if (m_state == kIn && m_progress >= 1.0f) m_state = kShown;
        else if (m_state == kOutgoing && m_progress <= 0.0f) m_state = kOut;
    }
    if (m_springActive) tickSpring(dt);
}

void KyTransitionComponent::tickSpring(float dt) {
    KyMathUtil::dampedSpringStep(m_springPosition, m_springVelocity, m_springTarget, dt,
                                 m_angularFrequency * kKyTransitionTwoPi, m_dampingRatio);
    // On the way out a swing below 0 is cut off, so the slide does not pass the hidden place. The
    // velocity is kept, and the spring stays active until the next test finds it slow as well.
    if (!(m_springTarget > 0.0f) && m_springPosition <= 0.0f) m_springPosition = 0.0f;
    // Both tests are needed, as a spring swinging through its target is near but fast. Position
    // 0.995 with velocity 2 goes on towards target 1; with velocity 0.005 it snaps to 1 and stops.
    if (std::fabs(m_springPosition - m_springTarget) < kSpringSettle && std::fabs(m_springVelocity) < kSpringSettle) {
        m_springPosition = m_springTarget;
        m_springVelocity = 0.0f;
        m_springActive = false;
    }
    if (m_transition == kBoing) {
        KyTransformComponent* transform = getOwner() ? getOwner()->getTransform() : nullptr;
        // Keeps the scale just above zero, since a zero scale cannot be inverted. Values over 1
        // pass, which gives the overshoot.
        const float s = std::max(m_springPosition, kEpsilon);
        if (transform) transform->setLocalScale(KyVector3(s, s, 1.0f), true);
    } else if (m_transition == kOffsetBounce) {
        placeOwner(m_springPosition);
    }
}
