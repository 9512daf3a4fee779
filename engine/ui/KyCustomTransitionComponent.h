#pragma once
// A transition whose owner animates itself: the component only keeps the
// progress, stepping with "Duration In" and "Duration Out", and sends the
// events "TransitionIn" and "TransitionOut" to its owner's own event map on
// every tick in which it moves; the owner reads getProgress there.
#include "KyTransitionBaseComponent.h"

class KyCustomTransitionComponent : public KyTransitionBaseComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyCustomTransitionComponent(KyEntity* owner) : KyTransitionBaseComponent(owner) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "CustomTransition"; }
    void onPostLoad() override;

    void tick(float dt) override;
    void transitionIn(bool force) override;
    void transitionOut(bool force) override;

    float getProgress() const { return m_progress; }

protected:
    // The durations this component steps with, in and out.
    virtual float durationIn() const { return m_durationIn; }
    virtual float durationOut() const { return m_durationOut; }
    // The progress of one tick over a duration.
    virtual float stepOver(float dt, float duration) const { return step(dt, duration); }

    float m_progress = 0.0f;
};
