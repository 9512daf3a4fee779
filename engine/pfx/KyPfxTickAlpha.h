#pragma once
// alpha += dt "Rate" for every particle older than "Start Delay".
#include "KyPfxTickProcess.h"

class KyPfxTickAlpha final : public KyPfxTickProcess<KyPfxTickAlpha> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickAlpha();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_startDelay = 0.0f;
    float m_rate = -1.0f;
};
