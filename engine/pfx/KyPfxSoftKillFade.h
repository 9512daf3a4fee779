#pragma once
// While the system instance is stopping, alpha += dt "Rate" for every
// particle whatever its age; while it runs, nothing.
#include "KyPfxTickProcess.h"

class KyPfxSoftKillFade final : public KyPfxTickProcess<KyPfxSoftKillFade> {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxSoftKillFade();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void apply(const KyPfxPatternInstance& instance, float dt) const;

private:
    float m_rate = -1.0f;
};
