#pragma once
// velocity += ("Accel X", "Accel Y", "Accel Z") dt once older than "Start Delay".
#include "KyPfxTickProcess.h"

class KyPfxTickLinearAcceleration final : public KyPfxTickProcess<KyPfxTickLinearAcceleration> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickLinearAcceleration();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_accelX = 0.0f;
    float m_accelY = 0.0f;
    float m_accelZ = 0.0f;
    float m_startDelay = 0.0f;
};
