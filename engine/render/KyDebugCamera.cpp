/*
 * Flies a camera from pad and keyboard input. update gathers five axis targets, eases moveInput
 * and rotateInput toward them, turns their cubes into a velocity and two angles, and rebuilds the
 * view from the moved eye and turned direction. The two inputs carry over between calls, so motion
 * fades out after the keys are let go. frameBox places a camera to look at a box, and the
 * constructor uses it for the starting view.
 */
#include "KyDebugCamera.h"

#include "KyInputManager.h"
#include "KyKeyboard.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDebugCameraSpeed = 100.0f;             // units per second at full deflection
constexpr float kDebugCameraTurnRate = 6.2831853f;      // radians per second at full deflection
constexpr float kDebugCameraSmallestAxis = 1.1754944e-38f;
constexpr float kDebugCameraSmallestStep = 1.1920929e-7f;

// +1 while `plus` is held, -1 while `minus` is, 0 for both or neither.
float debugCameraKeyAxis(const KyKeyboard& keyboard, const char* plus, const char* minus) {
    return (keyboard.isKeyDown(KyKeyboard::findKey(plus)) ? 1.0f : 0.0f) -
           (keyboard.isKeyDown(KyKeyboard::findKey(minus)) ? 1.0f : 0.0f);
}

// v rotated by `angle` radians about the unit `axis` (right-handed).
KyVector3 debugCameraRotate(const KyVector3& v, const KyVector3& axis, float angle) {
    // Rodrigues' formula: the part of v along the axis is kept and the rest turns. A non-unit axis
    // would distort the result.
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1.0f - c));
}
}  // namespace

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
    // The offset vector has length 1, so the eye ends up d from the centre. A 3 x 4 x 12 box has
    // the diagonal 13 and is seen from 13; a zero box is raised to 5, which puts the eye near
    // (-2.89, -2.89, 2.89).
    const KyVector3 eye = centre + KyVector3(-0.57735026f, -0.57735026f, 0.57735026f) * d;
    camera.setViewMatrix(eye, centre, KyVector3(0, 0, 1));
}

void KyDebugCamera::update(float dt, int32_t pad) {
    float target[5] = {};
    static const char* const kAxes[5] = {"DebugCameraMoveX", "DebugCameraMoveY", "DebugCameraMoveZ",
                                         "DebugCameraRotateX", "DebugCameraRotateY"};
    if (KyInputManager* input = KyInputManager::instance())
        for (int i = 0; i < 5; ++i) target[i] = input->getAxisValue(pad, kAxes[i]);
    if (const KyKeyboard* keyboard = KyKeyboard::instance();
        keyboard && !keyboard->isKeyDown(KyKeyboard::kKeyShift) && !keyboard->isKeyDown(KyKeyboard::kKeyAlt) &&
        keyboard->getTopPriority() == 0) {
        // Held keys add to the pad's value rather than replace it.
        target[0] += debugCameraKeyAxis(*keyboard, "D", "A");
        target[1] += debugCameraKeyAxis(*keyboard, "W", "S");
        target[2] += debugCameraKeyAxis(*keyboard, "Q", "Z");
        target[3] += debugCameraKeyAxis(*keyboard, "RIGHT", "LEFT");
        target[4] += debugCameraKeyAxis(*keyboard, "UP", "DOWN");
    }
    // With dt = 0.02 the factor is 0.2, so a target of 1 is approached as 0.2, 0.36 and so on. The
    // cap makes a frame of 0.1 s or more land on the target instead of overshooting it.
    const float k = std::min(10.0f * dt, 1.0f);
    float* smoothed[5] = {&moveInput.x, &moveInput.y, &moveInput.z, &rotateInput.x, &rotateInput.y};
    for (int i = 0; i < 5; ++i) *smoothed[i] += (target[i] - *smoothed[i]) * k;

    const KyMatrix& axes = getCameraTransform();
    // Cubing keeps the sign and softens small input: 0.5 becomes 0.125, which is 12.5 units per
    // second instead of 50. The axes are those from before this frame's turn.
    const KyVector3 velocity = axes.getRow(0) * (kDebugCameraSpeed * moveInput.x * moveInput.x * moveInput.x) +
                               axes.getRow(1) * (kDebugCameraSpeed * moveInput.y * moveInput.y * moveInput.y) +
                               axes.getRow(2) * (kDebugCameraSpeed * moveInput.z * moveInput.z * moveInput.z);
    const KyVector3 eye = getEye() + velocity * dt;
    KyVector3 direction = getTarget() - getEye();
    // The cross product of direction and world up: looking along +Y gives +X. It vanishes when
    // looking straight up or down, where the X axis stands in to avoid dividing by zero.
    KyVector3 right(direction.y, -direction.x, 0.0f);
    const float rightLength2 = dot(right, right);
    right = rightLength2 < kDebugCameraSmallestAxis ? KyVector3(1, 0, 0) : right / std::sqrt(rightLength2);
    const float pitch = rotateInput.y * rotateInput.y * rotateInput.y * kDebugCameraTurnRate * dt;
    // Negated because a positive angle about +Z turns left seen from above, while positive input
    // has to turn right.
    const float yaw = -rotateInput.x * rotateInput.x * rotateInput.x * kDebugCameraTurnRate * dt;
    direction = debugCameraRotate(direction, right, pitch);
    direction = debugCameraRotate(direction, KyVector3(0, 0, 1), yaw);
    setViewMatrix(eye, eye + direction, KyVector3(0, 0, 1));
    // With a step of practically zero the last recorded velocity is kept.
    if (dt > kDebugCameraSmallestStep) setVelocity(velocity);
}
