/*
 * Spawns splash particles from the wet, fast bodies of a linked ragdoll. Each tick copies the
 * bodies' states into local arrays, checks the camera distance, and turns speed and submersion
 * into weights, whose sum sets the rate and whose proportions pick a body per particle. The debt
 * of owed particles is kept by the base class and carries over between ticks.
 */
#include "KyPfxEmitRagdollSplashQuadFountainInstance.h"

#include "KyPfxEmitRagdollSplashQuadFountain.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxRange.h"
#include "KyRagdollIF.h"
#include "KyRand.h"
#include "KyViewportManager.h"

#include <algorithm>

void KyPfxEmitRagdollSplashQuadFountainInstance::tick(float dt, bool) {
    if (!m_ragdoll || dt <= 1.1920929e-7f) return;
    const int32_t count = std::min(m_ragdoll->getBodyCount(), kMaxBodies);
    if (count <= 0) return;
    KyVector3 positions[kMaxBodies], velocities[kMaxBodies];
    float weights[kMaxBodies], submerged[kMaxBodies];
    for (int32_t i = 0; i < count; ++i) {
        if (!m_ragdoll->getBodyState(i, positions[i], velocities[i], submerged[i])) {
            // A body without a state gets zero weight below and so cannot raise the rate.
            positions[i] = velocities[i] = KyVector3();
            submerged[i] = 0.0f;
        }
    }
    const auto& splash = static_cast<const KyPfxEmitRagdollSplashQuadFountain&>(getFountain());
    const KyPfxEmitFountain::Params& f = splash.getParams();
    const KyViewportManager* viewports = KyViewportManager::instance();
    // Body 0 stands for the whole ragdoll in the distance test.
    bool near = false;
    for (int i = 0; viewports && i < viewports->getViewportCount() && !near; ++i)
        near = (viewports->getViewport(i).camera.getEye() - positions[0]).lengthSquared() <
               f.spawnDistance * f.spawnDistance;
    if (!near) return;
    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float s = velocities[i].length();
        // With a threshold of 10, a body at speed 12 half submerged and one at 20 a quarter
        // submerged weigh 6 and 5; times 2 spawns per second that is a rate of 22.
        weights[i] = s > splash.getMinEmitVelocity() ? s * submerged[i] : 0.0f;
        total += weights[i];
    }
    const float rate = total * f.spawnPerSecond;
    float& owed = spawnAccumulator();
    owed = std::min(owed + rate * dt, kMaxOwed);
    KyPfxPatternInstance& pattern = *getPatternInstance();
    KyRand& rand = KyRand::global();
    while (owed > 0.0f) {
        if (KyPfxParticle* p = pattern.createParticle()) {
            float x = rand.rand() * total;
            int32_t j = 0;
            // With weights 6 and 5, x = 7 passes body 0 and lands on body 1. Stopping at count - 1
            // keeps j valid if rounding leaves x too large.
            while (j < count - 1 && x >= weights[j]) {
                x -= weights[j];
                ++j;
            }
            p->age = rate > 0.0f ? owed / rate : 0.0f;
            p->lifespan = f.lifespan.draw();
            p->color = KyPfxRange::drawColor(f.minColor, f.maxColor);
            p->color.w *= alphaFactor;
            p->scale = f.scale.draw();
            KyPfxRange::drawVector(f.minPosition, f.maxPosition);  // drawn and dropped: the body places it
            p->velocity = KyPfxRange::drawVector(f.minVelocity, f.maxVelocity);
            p->position = positions[j];
            // The body passes on its x and y motion only.
            p->velocity.x += velocities[j].x;
            p->velocity.y += velocities[j].y;
            initParticle(*p);
            countSpawned();
        }
        // Paid even when no particle was created, so a full pool cannot keep the loop running.
        owed -= 1.0f;
    }
}
