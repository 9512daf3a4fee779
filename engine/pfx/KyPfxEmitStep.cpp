/*
 * Holds the camera distance test that gates emission and the water step that ends a particle's
 * setup.
 */
#include "KyPfxEmitStep.h"

#include "KyViewportManager.h"
#include "KyWater.h"

bool KyPfxEmitStep::cameraInRange(const KyPfxSystemInstance& system, float range) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    // Without a viewport manager no camera counts as near, so emitters outside the UI create
    // nothing.
    if (!viewports) return false;
    const KyVector3 at = system.getMatrix().getTranslation();
    for (int i = 0; i < viewports->getViewportCount(); ++i)
        if ((viewports->getViewport(i).camera.getEye() - at).lengthSquared() < range * range) return true;
    return false;
}

void KyPfxEmitStep::placeOnWater(KyPfxParticle& p, bool onWater) {
    if (!onWater) return;
    // Without a water system the drawn height stays.
    if (const KyWater* water = KyWater::instance()) {
        KyWaterPhysicsVertex surface;
        p.position.z = water->getSurfaceDataAtPoint(surface, p.position).height;
    }
}
