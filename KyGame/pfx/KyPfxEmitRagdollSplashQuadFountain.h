#pragma once
// A driver's ragdoll slapping into the water: a quad fountain that emits
// from the bodies of a linked ragdoll instead of the system's origin. Every
// body faster than "Min Emit Velocity" (m/s) adds speed x submerged fraction
// to the weight that, times "Spawn Per Second", sets the rate; each particle
// starts at a body chosen by weight.
#include "KyPfxEmitQuadFountain.h"

class KyPfxEmitRagdollSplashQuadFountain final : public KyPfxEmitQuadFountain {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxEmitRagdollSplashQuadFountain();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxEmitRagdollSplashQuadFountain(); }

    float getMinEmitVelocity() const { return m_minEmitVelocity; }

private:
    float m_minEmitVelocity = 10.0f;
};
