#pragma once
// The transition of a list widget, which animates itself from the progress
// as a custom transition does: one duration for both directions,
// "Duration" at speed 0 and "Duration Fast" at speed 1; any other speed
// completes in one tick. The base's "Duration In" and "Duration Out" are
// not among its properties.
#include "KyCustomTransitionComponent.h"

#include <cstdint>

class KyListTransitionComponent : public KyCustomTransitionComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyListTransitionComponent(KyEntity* owner);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getSpeed() const { return m_speed; }
    void setSpeed(int32_t speed) { m_speed = speed; }
    float getDuration() const { return m_duration; }
    float getDurationFast() const { return m_durationFast; }

protected:
    float durationIn() const override { return currentDuration(); }
    float durationOut() const override { return currentDuration(); }
    float stepOver(float dt, float duration) const override {
        return m_speed == 0 || m_speed == 1 ? step(dt, duration) : 1.0f;
    }

private:
    float currentDuration() const { return m_speed == 1 ? m_durationFast : m_duration; }

    int32_t m_speed = 0;
    float m_duration = 0.5f;
    float m_durationFast = 0.3f;
};
