#pragma once
// The free-flying development camera: a KyCamera plus the smoothed movement
// and rotation inputs that the per-frame fly update filters. Constructed
// looking at the origin from the default framing distance.
#include "KyAabb.h"
#include "KyCamera.h"
#include "KyVector2.h"
#include "KyVector3.h"

class KyDebugCamera : public KyCamera {
public:
    static constexpr float kMinFrameDistance = 5.0f;
    static constexpr float kMaxFrameDistance = 25.0f;

    KyDebugCamera();

    // Looks at the box centre from (−1, −1, 1)/√3 times the box diagonal,
    // clamped to 5 … 25 m, up along +Z.
    static void frameBox(KyCamera& camera, const KyAabb& box);
    // The whole camera record: matrices, frustum, projection and settings.
    static void copyCamera(KyCamera& destination, const KyCamera& source) { destination = source; }

    KyVector3 moveInput;
    KyVector2 rotateInput;
};
