#pragma once
// Pulls the velocity toward the target (in the particles' own space) once
// older than "Start Delay": velocity += ((T - position) "Spring Coeff" -
// "Damping Coeff" velocity) dt. Explicit: no clamp.
#include "KyPfxTickProcess.h"

class KyPfxSpringConstraint final : public KyPfxTickProcess<KyPfxSpringConstraint> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxSpringConstraint();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_springCoeff = 1.0f;
    float m_dampingCoeff = 1.0f;
    float m_startDelay = 0.0f;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_targetZ = 0.0f;
};
