#pragma once
// Progress of a UI element between hidden and shown. A screen starts every
// transition of its tree at once (KyUITransitions) and waits until none is
// moving. States: 0 out (hidden), 1 transitioning in, 2 in (shown), 3
// transitioning out. "Behavior": "Automatic" 0 follows the tree-wide calls;
// "Manual In" 1 and "Manual Out" 2 move only on forced calls (the plugs
// "TransitionIn" and "TransitionOut", added to the owner's script component
// when it has one). Main thread only.
#include "KyComponent.h"

#include <cstdint>

class KyTransitionBaseComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    enum State : int32_t { kOut = 0, kIn = 1, kShown = 2, kOutgoing = 3 };
    enum Behavior : int32_t { kAutomatic = 0, kManualIn = 1, kManualOut = 2 };
    static constexpr float kEpsilon = 1.1920929e-7f;

    // Properties "Duration In", "Duration Out" and "Behavior", in this order.
    explicit KyTransitionBaseComponent(KyEntity* owner);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual void tick(float dt) = 0;
    virtual void transitionIn(bool force) = 0;
    virtual void transitionOut(bool force) = 0;

    int32_t getState() const { return m_state; }
    int32_t getBehavior() const { return m_behavior; }
    bool isMoving() const { return m_state == kIn || m_state == kOutgoing; }
    float getDurationIn() const { return m_durationIn; }
    float getDurationOut() const { return m_durationOut; }

    // The progress a step of dt adds over a duration: dt / duration, or the
    // whole way for a duration of (about) zero.
    static float step(float dt, float duration) { return duration > kEpsilon ? dt / duration : 1.0f; }

protected:
    float m_durationIn = 0.3f;
    float m_durationOut = 0.3f;
    int32_t m_behavior = kAutomatic;
    int32_t m_state = kOut;
};
