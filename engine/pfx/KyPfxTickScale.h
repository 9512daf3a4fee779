#pragma once
// scale += dt "Rate" for every particle older than "Start Delay".
#include "KyPfxTickProcess.h"

class KyPfxTickScale final : public KyPfxTickProcess<KyPfxTickScale> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickScale();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_startDelay = 0.0f;
    float m_rate = 0.0f;
};
