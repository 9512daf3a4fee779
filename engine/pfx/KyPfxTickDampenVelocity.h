#pragma once
// velocity *= 1 - min(dt "Amount", 1) once older than "Start Delay": a step
// that would overshoot stops the particle dead, never reverses it.
#include "KyPfxTickProcess.h"

class KyPfxTickDampenVelocity final : public KyPfxTickProcess<KyPfxTickDampenVelocity> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickDampenVelocity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_amount = 0.0f;
    float m_startDelay = 0.0f;
};
