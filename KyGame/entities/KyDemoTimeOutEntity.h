#pragma once
// Leaves an attract demo when the player stays idle: after the first
// "Enable" it ticks in "Decision", and once the player's boat's steering
// has not moved by more than 0.1 for "Delay" seconds it fires "OnTimeOut"
// (once per idle period: the steering must move again and another "Delay"
// pass before it fires again). Only steering counts as activity.
// Main thread only.
#include "KyEntity.h"

class KyScriptComponent;

class KyDemoTimeOutEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kSteeringThreshold = 0.1f;

    KyDemoTimeOutEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPreRelease() override;

    KyScriptComponent* getScript() const { return m_script; }
    void setDelay(float seconds) { m_delay = seconds; }
    bool isEnabled() const { return m_enabled; }
    void tick(float dt);

private:
    KyScriptComponent* m_script;
    float m_delay = 60.0f;
    bool m_enabled = false;
    float m_lastSteering = 0.0f;
    float m_idleTime = 0.0f;
};
