/*
 * Builds draw parameters from a camera and culls in three steps: apparent size, clip plane, then
 * camera.
 */
#include "KyGfxDrawParams.h"

#include "KyCamera.h"

KyGfxDrawParams::KyGfxDrawParams(const KyCamera& cam) : eye(cam.getEye()), camera(&cam) {}

bool KyGfxDrawParams::isVisible(const KyGfxDrawParams& params, const KyAabb& box, const KyMatrix& transform,
                                float minSize) {
    KyVector3 c;
    float r = box.getBoundingSphere(transform, c);
    float size = minSize * params.sizeCullFactor;
    // Written as a negated >= so a NaN ratio (zero radius at the eye) culls.
    if (!(r * r / distanceSquared(params.eye, c) >= size * size)) return false;
    const KyVector4& p = params.clipPlane;
    if (!(p.x * c.x + p.y * c.y + p.z * c.z + p.w + r > 0.0f)) return false;
    return params.camera == nullptr || params.camera->isSphereVisible(c, r);
}
