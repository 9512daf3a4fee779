#pragma once
// The free-flying development camera: a KyCamera plus the smoothed movement
// and rotation inputs that the per-frame fly update filters. Constructed
// looking at the origin from the default framing distance. Main thread only.
#include "KyAabb.h"
#include "KyCamera.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

class KyDebugCamera : public KyCamera {
public:
    static constexpr float kMinFrameDistance = 5.0f;
    static constexpr float kMaxFrameDistance = 25.0f;

    KyDebugCamera();

    // Looks at the box centre from (−1, −1, 1)/√3 times the box diagonal,
    // clamped to 5 … 25 m, up along +Z.
    static void frameBox(KyCamera& camera, const KyAabb& box);
    // One frame of free flight: the pad's axes "DebugCameraMoveX/Y/Z" and
    // "DebugCameraRotateX/Y" (input manager), plus held keys while neither
    // SHIFT nor ALT is down and no keyboard listener has priority (D/A, W/S,
    // Q/Z move along X, Y, Z; RIGHT/LEFT, UP/DOWN turn), are smoothed by
    // min(10 dt, 1); the cube of each smoothed value sets the speed (100
    // units/s) along the camera's axes and the turn rate (2 pi rad/s) about
    // its right axis and the world Z axis. dt: seconds of real time.
    void update(float dt, int32_t pad);

    // The whole camera record: matrices, frustum, projection and settings.
    static void copyCamera(KyCamera& destination, const KyCamera& source) { destination = source; }

    KyVector3 moveInput;
    KyVector2 rotateInput;
};
