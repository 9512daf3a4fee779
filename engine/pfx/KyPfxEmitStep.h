#pragma once
// The per-particle steps that the fountains and the bursts share.
#include "KyPfxParticle.h"
#include "KyPfxPattern.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxRange.h"
#include "KyPfxSystemInstance.h"

struct KyPfxEmitStep {
    // True when some viewport camera is nearer the system's position than
    // `range` (squared distances, strictly below).
    static bool cameraInRange(const KyPfxSystemInstance& system, float range);

    // Lifespan, colour, scale, position and velocity, drawn in that order;
    // for "World" patterns placed by the system's matrix and carried by its
    // velocity.
    static void drawBase(KyPfxParticle& p, const KyPfxEmitRanges& f, const KyPfxPatternInstance& pattern) {
        p.lifespan = f.lifespan.draw();
        p.color = KyPfxRange::drawColor(f.minColor, f.maxColor);
        p.scale = f.scale.draw();
        p.position = KyPfxRange::drawVector(f.minPosition, f.maxPosition);
        p.velocity = KyPfxRange::drawVector(f.minVelocity, f.maxVelocity);
        if (pattern.getPattern()->getSpace() == KyPfxPattern::kWorld) {
            const KyPfxSystemInstance& system = *pattern.getSystemInstance();
            p.position = system.getMatrix().transformPoint(p.position);
            p.velocity = system.getMatrix().transformDirection(p.velocity) + system.getLinearVelocity();
        }
    }

    // With `onWater` and a water system: the particle's height becomes the
    // water height below it (the query's no-water height over land).
    static void placeOnWater(KyPfxParticle& p, bool onWater);
};
