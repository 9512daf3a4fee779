#include "KyDebugCamera.h"

#include <cmath>

KyDebugCamera::KyDebugCamera() : moveInput(0, 0, 0), rotateInput(0, 0) {
    frameBox(*this, KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0)));
}

void KyDebugCamera::frameBox(KyCamera& camera, const KyAabb& box) {
    // An empty box (minimum above maximum) frames the origin like the zero box.
    const bool empty = box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z;
    const KyVector3 centre = empty ? KyVector3(0, 0, 0) : (box.min + box.max) * 0.5f;
    const KyVector3 span = empty ? KyVector3(0, 0, 0) : box.max - box.min;
    float d = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
    if (d < kMinFrameDistance) d = kMinFrameDistance;
    if (d > kMaxFrameDistance) d = kMaxFrameDistance;
    const KyVector3 eye = centre + KyVector3(-0.57735026f, -0.57735026f, 0.57735026f) * d;
    camera.setViewMatrix(eye, centre, KyVector3(0, 0, 1));
}
