#pragma once
// A running burst: waiting from each start until it fires once, either by
// creating its particles or by finding no viewport camera within "Spawn
// Distance" (the burst is then lost for that start, not postponed).
#include "KyPfxProcessInstance.h"

class KyPfxEmitFountainBurst;
struct KyPfxParticle;

class KyPfxEmitFountainBurstInstance : public KyPfxProcessInstance {
public:
    // Re-arms the burst.
    void start() override;
    // dt is not used.
    void tick(float dt, bool ui) override;
    // Fills in the member's extras of a particle the tick has just set up.
    virtual void initParticle(KyPfxParticle& particle) = 0;

    const KyPfxEmitFountainBurst& getBurst() const;
    bool hasFired() const { return m_fired; }

private:
    bool m_fired = false;
};
