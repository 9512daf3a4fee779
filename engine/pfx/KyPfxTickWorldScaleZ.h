#pragma once
// The world scale Z of quad particles += dt "Rate" once they are older than
// "Start Delay". Registered for the quad patterns only.
#include "KyPfxTickProcess.h"

class KyPfxTickWorldScaleZ final : public KyPfxTickProcess<KyPfxTickWorldScaleZ> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickWorldScaleZ();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_startDelay = 0.0f;
    float m_rate = 0.0f;
};
