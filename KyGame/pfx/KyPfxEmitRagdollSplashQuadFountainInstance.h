#pragma once
// A running ragdoll splash. Unlinked until its user hands it a ragdoll
// (setSplashRagdoll); while the ragdoll is dry or slow nothing is emitted
// and the owed particles stay where the last emission left them. "Max
// Spawn Count", the count and rate factors, "Space" and "Spawn At Water
// Surface" play no part: the particles are in world space.
#include "KyPfxEmitQuadFountainInstance.h"

class KyRagdollIF;

class KyPfxEmitRagdollSplashQuadFountainInstance final : public KyPfxEmitQuadFountainInstance {
public:
    // Bodies beyond these take no part.
    static constexpr int32_t kMaxBodies = 32;

    void tick(float dt, bool ui) override;
    bool setSplashRagdoll(KyRagdollIF* ragdoll) override {
        m_ragdoll = ragdoll;
        return true;
    }
    KyRagdollIF* getRagdoll() const { return m_ragdoll; }

private:
    KyRagdollIF* m_ragdoll = nullptr;  // not owned
};
