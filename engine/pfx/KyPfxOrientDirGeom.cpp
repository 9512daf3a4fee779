/*
 * Recomputes the particles' Euler angles from their velocity and old Z axis, ignoring the time
 * step; the cast requires patterns whose records are KyPfxGeomParticle.
 */
#include "KyPfxOrientDirGeom.h"

#include "KyMathUtil.h"
#include "KyPfxGeomParticle.h"

const KyTypeRecord KyPfxOrientDirGeom::kTypeRecord{"KyPfxOrientDirGeom", &KyPfxProcess::kTypeRecord};

void KyPfxOrientDirGeom::apply(const KyPfxPatternInstance& instance, float) const {
    forEachParticle(instance, [](KyPfxParticle& particle) {
        auto& g = static_cast<KyPfxGeomParticle&>(particle);
        // The old Z axis has to be read before the rotation is overwritten.
        const KyMatrix m = KyMathUtil::eulerAnglesToMatrix(g.rotation);
        g.rotation = KyMathUtil::matrixToEulerAngles(KyMathUtil::buildOrientationMatrix(g.velocity, m.getRow(2)));
        g.angularVelocity = KyVector3();
    });
}
