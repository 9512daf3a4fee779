/*
 * Turns elapsed time into particles: tick adds to an accumulator, takes one off per emission step,
 * and has setUpParticle fill in each particle the pattern grants.
 */
#include "KyPfxEmitFountainInstance.h"

#include "KyPfxEmitFountain.h"
#include "KyPfxEmitStep.h"
#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxSystemInstance.h"

#include <cmath>

namespace {
// x rounded half away from zero.
int roundPfxSpawnLimit(float x) { return int(x > 0.0f ? x + 0.5f : x - 0.5f); }
}  // namespace

const KyPfxEmitFountain& KyPfxEmitFountainInstance::getFountain() const {
    return *static_cast<const KyPfxEmitFountain*>(getProcess());
}

void KyPfxEmitFountainInstance::start() {
    m_spawnedCount = 0;
    m_accumulator = 0.0f;
}

bool KyPfxEmitFountainInstance::cameraInRange() const {
    return KyPfxEmitStep::cameraInRange(*getPatternInstance()->getSystemInstance(), getFountain().getParams().spawnDistance);
}

void KyPfxEmitFountainInstance::tick(float dt, bool ui) {
    const KyPfxEmitFountain::Params& f = getFountain().getParams();
    const int limit = roundPfxSpawnLimit(float(f.maxSpawnCount) * spawnCountFactor);
    const float rate = f.spawnPerSecond * spawnRateFactor;
    // Tests the unscaled count, so a factor that rounds the limit down to 0 stops emission instead
    // of lifting the limit.
    if (f.maxSpawnCount >= 1 && m_spawnedCount >= limit) return;
    m_accumulator += rate * dt;
    // A huge rate would owe more particles than any pool holds, and past 2^24
    // taking one away no longer changes a float: the loop would never end.
    if (m_accumulator > kMaxOwed) m_accumulator = kMaxOwed;
    KyPfxPatternInstance& pattern = *getPatternInstance();
    while (m_accumulator > 0.0f) {
        if (ui || cameraInRange()) {
            if (KyPfxParticle* p = pattern.createParticle()) {
                // At rate 100 and dt 0.025 from an empty accumulator, 2.5 are owed: three
                // particles get ages 0.025, 0.015 and 0.005, and -0.5 carries into the next tick.
                setUpParticle(*p, rate > 0.0f ? m_accumulator / rate : 0.0f);
                ++m_spawnedCount;
                if (limit > 0 && m_spawnedCount >= limit) return;
            }
        }
        // Taken off even when no particle was created, so the loop ends.
        m_accumulator -= 1.0f;
    }
}

void KyPfxEmitFountainInstance::setUpParticle(KyPfxParticle& p, float age) {
    const KyPfxEmitFountain::Params& f = getFountain().getParams();
    p.age = age;
    // Must precede the alpha factor, because it overwrites the colour.
    KyPfxEmitStep::drawBase(p, f, *getPatternInstance());
    p.color.w *= alphaFactor;
    initParticle(p);
    KyPfxEmitStep::placeOnWater(p, f.spawnAtWaterSurface);
}
