#include "KyPfxEmitFountainBurstInstance.h"

#include "KyPfxEmitFountainBurst.h"
#include "KyPfxEmitStep.h"

const KyPfxEmitFountainBurst& KyPfxEmitFountainBurstInstance::getBurst() const {
    return *static_cast<const KyPfxEmitFountainBurst*>(getProcess());
}

void KyPfxEmitFountainBurstInstance::start() { m_fired = false; }

void KyPfxEmitFountainBurstInstance::tick(float, bool ui) {
    if (m_fired) return;
    const KyPfxEmitFountainBurst::Params& f = getBurst().getParams();
    KyPfxPatternInstance& pattern = *getPatternInstance();
    const KyPfxSystemInstance& system = *pattern.getSystemInstance();
    if (f.spawnDelay > system.getCurrentTime()) return;
    m_fired = true;
    if (!ui && !KyPfxEmitStep::cameraInRange(system, f.spawnDistance)) return;
    // Nothing frees particles during the loop, so once the pattern refuses
    // one (pool exhausted, limit reached, system not running) it refuses the
    // rest: stopping there keeps a count from data from looping for long.
    for (int i = 0; i < f.particleCount; ++i) {
        KyPfxParticle* p = pattern.createParticle();
        if (!p) break;
        p->age = 0.0f;
        KyPfxEmitStep::drawBase(*p, f, pattern);
        initParticle(*p);
        KyPfxEmitStep::placeOnWater(*p, f.spawnAtWaterSurface);
    }
}
