#pragma once
// Raises alpha by dt "Fade In Rate" while the age is not past "Fade In
// Duration", and changes it by dt "Fade Out Rate" once the age is past "Fade
// Out Start Time"; both when the windows overlap. Alpha is not clamped.
#include "KyPfxTickProcess.h"

class KyPfxTickAlphaInOut final : public KyPfxTickProcess<KyPfxTickAlphaInOut> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxTickAlphaInOut();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_fadeInDuration = 1.0f;
    float m_fadeInRate = 1.0f;
    float m_fadeOutStartTime = 2.0f;
    float m_fadeOutRate = -1.0f;
};
