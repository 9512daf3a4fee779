/*
 * Works out a boat's camera each tick. tick picks the crash, reverse or chase view, adds any
 * running shake, moves the eye out of static geometry and then sets the view and projection. The
 * chase and crash views share m_anchor and m_laggedVelocity from tick to tick, which lets one take
 * over smoothly from the other. m_snap makes the next chase view start afresh behind the boat
 * instead.
 */
#include "KyBoatCamera.h"

#include "KyDataUtil.h"
#include "KyDynamics.h"
#include "KyDynamicsRayTest.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyRigidBody.h"
#include "KyWater.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kCameraPi = 3.14159265358979f;
constexpr float kCameraDegToRad = kCameraPi / 180.0f;
constexpr float kCameraNearPlane = 0.5f;
constexpr float kCameraCrashClearance = 0.75f;
// 2^-126: squared lengths below it count as no direction.
constexpr float kCameraTinySquared = 1.1754944e-38f;

// The static world only; the nearest hit.
class KyBoatCameraRayTestResult final : public KyDynamicsRayTest::KyClosestResult {
public:
    bool needsCollision(KyRigidBody* body) override {
        return body && (body->getCollisionGroup() & kKyCollisionStaticProp);
    }
};

// A zero vector comes back unchanged instead of being divided by zero.
KyVector3 cameraUnit(const KyVector3& v) {
    const float l = v.length();
    return l > 0.0f ? v / l : v;
}

// Keeps the sway phase within one turn, so the sine does not lose precision as play goes on.
float cameraWrapPhase(float a) {
    while (a > kCameraPi) a -= 2.0f * kCameraPi;
    while (a < -kCameraPi) a += 2.0f * kCameraPi;
    return a;
}
}  // namespace

KyBoatCamera::Hooks& KyBoatCamera::hooks() {
    // One set of hooks shared by all cameras, built on first use.
    static Hooks h;
    return h;
}

void KyBoatCamera::load(const KyJsonContainer& c) {
    Settings& s = m_settings;
    KyDataUtil::getValue(c["Target World Z Offset"], s.targetWorldZOffset);
    KyDataUtil::getValue(c["Ideal Distance"], s.idealDistance);
    KyDataUtil::getValue(c["Ideal Pitch"], s.idealPitch);
    KyDataUtil::getValue(c["Lag Distance"], s.lagDistance);
    KyDataUtil::getValue(c["Max Roll Angle"], s.maxRollAngle);
    float period = s.rollPeriod;
    if (KyDataUtil::getValue(c["Roll Period"], period)) {
        // chaseView divides by the roll period, so zero, negative and non-finite values must not
        // get through.
        if (period > 0.0f && std::isfinite(period)) s.rollPeriod = period;
        else kyLog("KyBoatCamera: \"Roll Period\" %g refused (must be above 0); keeping %g\n", double(period),
                   double(s.rollPeriod));
    }
    KyDataUtil::getValue(c["Reverse Cam Offset"], s.reverseCamOffset);
}

void KyBoatCamera::shake(float magnitude, float duration, float falloffTime, float frequency) {
    // While a shake runs, only a stronger one replaces it; an equal or weaker one is dropped.
    if (m_shakeRemaining > 0.0f && !(magnitude > m_shakeMagnitude)) return;
    m_shakeMagnitude = magnitude;
    m_shakeFalloff = falloffTime;
    m_shakeFrequency = frequency;
    m_shakeDirection = KyVector3(0.0f, 0.0f, 1.0f);
    // The falloff comes on top of the duration: 1 s and 0.5 s give 1.5 s, with the fade in the
    // last 0.5 s.
    m_shakeRemaining = duration + falloffTime;
}

float KyBoatCamera::waterHeightAt(const KyVector3& point) {
    const KyWater* water = KyWater::instance();
    if (!water) return kKyNoWaterHeight;
    KyWaterPhysicsVertex sample;
    water->getSurfaceDataAtPoint(sample, point);
    return sample.height;
}

KyVector3 KyBoatCamera::anchorAround(const KyVector3& target, float bearing) const {
    // The angle is measured from straight up, so pitch 0 is level with the target and a negative
    // pitch raises the camera: -10 degrees at distance 10 puts it about 1.74 up and 9.85 out.
    const float theta = m_settings.idealPitch * kCameraDegToRad + kCameraPi * 0.5f;
    return target + KyVector3(std::cos(bearing) * std::sin(theta), std::sin(bearing) * std::sin(theta),
                              std::cos(theta)) *
                        m_settings.idealDistance;
}

KyVector3 KyBoatCamera::trailingEye(float dt, const KyVector3& velocity, float maxSpeed) {
    if (m_snap) m_laggedVelocity = velocity;
    else m_laggedVelocity += (velocity - m_laggedVelocity) * std::min(4.0f * dt, 1.0f);
    // No maximum speed means no lag rather than a division by zero.
    const float k = maxSpeed > 0.0f && std::isfinite(maxSpeed) ? -m_settings.lagDistance / maxSpeed : 0.0f;
    KyVector3 eye = m_anchor + m_laggedVelocity * k;
    // Replaces the height from the line above, so vertical motion lags twice as much as
    // horizontal. With a lag distance of 2 and a maximum speed of 40, a speed of 20 trails the eye
    // by 1, while a climb of 3 lowers it by 0.3.
    eye.z = m_anchor.z + 2.0f * k * m_laggedVelocity.z;
    return eye;
}

KyVector3 KyBoatCamera::upFor(const KyVector3& eye, const KyVector3& target, float roll) {
    const KyVector3 forward = cameraUnit(target - eye);
    // Points to the right of the view, and z below is the up direction without roll. A positive
    // roll therefore leans the up vector to the left.
    const KyVector3 x = cameraUnit(cross(forward, KyVector3(0.0f, 0.0f, 1.0f)));
    const KyVector3 z = cameraUnit(cross(x, forward));
    // z turned about forward by roll.
    return cameraUnit(z * std::cos(roll) - x * std::sin(roll));
}

KyBoatCamera::View KyBoatCamera::chaseView(float dt, const Subject& s) {
    View v;
    v.target = s.bodyCentre + KyVector3(0.0f, 0.0f, m_settings.targetWorldZOffset);
    float bearing;
    if (m_snap) {
        const KyVector3 xAxis = s.model.getRow(0);
        // The boat's right axis turned back by 90 degrees points astern, which is where the camera
        // starts.
        bearing = std::atan2(xAxis.y, xAxis.x) - kCameraPi * 0.5f;
    } else {
        // Keeps the old anchor's bearing from the moved target, so the camera is drawn along like
        // a towed weight and swings round gradually in a turn.
        bearing = std::atan2(m_anchor.y - v.target.y, m_anchor.x - v.target.x);
    }
    m_anchor = anchorAround(v.target, bearing);
    v.eye = trailingEye(dt, s.velocity, s.maxSpeed);
    m_submersion = 0.0f;
    if (s.localHuman) {
        const float h = v.eye.z - waterHeightAt(v.eye);
        // 0 from 0.75 above the water, 1 at the surface or below it; a height of 0.3 gives 0.6.
        m_submersion = 1.0f - std::clamp(h / 0.75f, 0.0f, 1.0f);
    }
    // The phase covers half a turn per roll period, so a full sway left and right takes two
    // periods.
    m_rollPhase = cameraWrapPhase(m_rollPhase + dt * kCameraPi / m_settings.rollPeriod);
    const float roll = std::sin(m_rollPhase) * m_settings.maxRollAngle * kCameraDegToRad + m_tilt * kCameraPi * 0.5f;
    v.up = upFor(v.eye, v.target, roll);
    // Cleared only after the bearing and trailingEye have used it. The other views leave it set,
    // so a snap requested during them waits for the next chase view.
    m_snap = false;
    return v;
}

KyBoatCamera::View KyBoatCamera::reverseView(const Subject& s) const {
    View v;
    v.eye = s.model.transformPoint(m_settings.reverseCamOffset);
    // Looks one unit astern along the boat's own axes, so this view pitches and rolls with the
    // hull. The anchor is untouched for the return to the chase view.
    v.target = v.eye - s.model.getRow(1);
    v.up = s.model.getRow(2);
    return v;
}

KyBoatCamera::View KyBoatCamera::crashView(float dt, const Subject& s) {
    View v;
    v.target = s.ragdollTarget + KyVector3(0.0f, 0.0f, m_settings.targetWorldZOffset);
    m_anchor = anchorAround(v.target, std::atan2(m_anchor.y - v.target.y, m_anchor.x - v.target.x));
    m_laggedVelocity += (s.ragdollVelocity - m_laggedVelocity) * std::min(4.0f * dt, 1.0f);
    const float k = s.maxSpeed > 0.0f && std::isfinite(s.maxSpeed) ? -m_settings.lagDistance / s.maxSpeed : 0.0f;
    v.eye = m_anchor + m_laggedVelocity * k;
    v.eye.z = m_anchor.z + 2.0f * k * m_laggedVelocity.z;
    const float h = v.eye.z - waterHeightAt(v.eye);
    if (h < kCameraCrashClearance) {
        // Eye and target rise together, which keeps the viewing direction: an eye 0.25 above the
        // water lifts both by 0.5.
        v.eye.z += kCameraCrashClearance - h;
        v.target.z += kCameraCrashClearance - h;
    }
    v.up = upFor(v.eye, v.target, m_tilt * kCameraPi * 0.5f);
    return v;
}

KyVector3 KyBoatCamera::avoidCollision(const KyVector3& eyeIn, const KyVector3& target) {
    KyVector3 eye = eyeIn;
    KyVector3 d = target - eye;
    KyVector3 side(d.y, -d.x, 0.0f);
    // An eye straight above or below the target has no sideways direction, so fixed axes take
    // over.
    if (d.lengthSquared() < kCameraTinySquared || side.lengthSquared() < kCameraTinySquared) {
        d = KyVector3(0.0f, 1.0f, 0.0f);
        side = KyVector3(1.0f, 0.0f, 0.0f);
    } else {
        d = cameraUnit(d);
        side = cameraUnit(side);
    }
    {
        KyBoatCameraRayTestResult r;
        // The ray runs one unit past the eye, so a wall just behind it counts too. With the eye 10
        // from the target, a hit at 0.8 of the 11 units lies at 8.8, and the eye goes to 7.8, one
        // unit in front.
        const KyVector3 to = eye - d;
        KyDynamicsRayTest::test(target, to, r, 0);
        if (r.hit && dot(r.normal, d) > 0.0f) eye = target + (to - target) * r.fraction + d;
    }
    {
        KyBoatCameraRayTestResult r;
        KyDynamicsRayTest::test(eye, eye + side, r, 0);
        // A wall met at 0.3 of the one-unit probe pushes the eye 0.7 the other way, restoring a
        // full unit of room. The opposite probe then starts from the moved eye.
        if (r.hit && dot(r.normal, side) < 0.0f) eye -= side * (1.0f - r.fraction);
    }
    {
        KyBoatCameraRayTestResult r;
        KyDynamicsRayTest::test(eye, eye - side, r, 0);
        if (r.hit && dot(r.normal, side) > 0.0f) eye += side * (1.0f - r.fraction);
    }
    return eye;
}

void KyBoatCamera::tick(float dt, const Subject& s, const void* boat) {
    View v;
    if (s.ragdollActive) v = crashView(dt, s);
    else if (m_reverse) v = reverseView(s);
    else v = chaseView(dt, s);

    if (m_shakeRemaining > 0.0f) {
        // A falloff of 0 never reaches the division, since the remaining time is above 0 here.
        const float fade = m_shakeRemaining < m_shakeFalloff ? m_shakeRemaining / m_shakeFalloff : 1.0f;
        const float amount = std::sin(m_shakeRemaining * m_shakeFrequency) * m_shakeMagnitude * fade * 0.5f;
        const KyVector3 e = v.eye;
        v.eye = e + m_shakeDirection * amount;
        // Brings the target to one unit from the unshaken eye. With a distant target, the same
        // small shift of the eye would hardly turn the view.
        v.target = e + cameraUnit(v.target - e);
        m_shakeRemaining -= dt;
    }

    if (KyDynamics* dynamics = KyDynamics::instance(); dynamics && dynamics->getDynamicsWorld())
        v.eye = avoidCollision(v.eye, v.target);

    setViewMatrix(v.eye, v.target, v.up);
    updateGfxSettings();
    float fovV = 60.0f * kCameraDegToRad, aspect = 16.0f / 9.0f;
    // The hook may replace the default field of view and aspect, so it has to run before
    // setProjection.
    if (hooks().projection.isInstalled()) hooks().projection(boat, fovV, aspect);
    setProjection(fovV, aspect, kCameraNearPlane, getGfxSettings().cameraFarPlane, true);
    setVelocity(s.ragdollActive ? s.ragdollVelocity : s.velocity);
    m_lastEye = v.eye;
}
