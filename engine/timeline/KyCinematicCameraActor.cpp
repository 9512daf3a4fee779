/*
 * Publishes the camera's state as broadcasts rather than setting a camera itself. Start saves the
 * viewport count and stop puts it back; each advance in between takes the world transform, lays
 * the shake over it and sends the result. A "Shake" event only stores its parameters, and
 * applyShake works from those and the time alone, so the same time gives the same offset.
 */
#include "KyCinematicCameraActor.h"

#include "KyAngleProperty.h"
#include "KyEventManager.h"
#include "KyFastTrig.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyTimeline.h"
#include "KyViewportManager.h"

const KyTypeRecord KyCinematicCameraActor::kTypeRecord{"KyCinematicCameraActor", &KyCinematicActor::kTypeRecord};

namespace {
void broadcastCameraEvent(const char* name, const KyParams& params) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(name, params);
}
}  // namespace

KyCinematicCameraActor::KyCinematicCameraActor() {
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Near Plane", nearPlane));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Far Plane", farPlane));
    getProperties().add(new KyAngleProperty("Vertical FOV", verticalFov));
    getEventMap().registerHandler("Shake", [this](const KyParams& p) { onShake(p); });
}

void KyCinematicCameraActor::onShake(const KyParams& params) {
    // Parameters are read by position, so this order must mirror the one in
    // KyCinematicCameraShake::fire.
    KyParams::KyAccessor read(params);
    m_shakeStart = read.getFloat();
    m_shakeMagnitude = read.getFloat();
    const float duration = read.getFloat();
    m_shakeFalloff = read.getFloat();
    m_shakeFrequency = read.getFloat();
    // A shake at 2 s with duration 1 and falloff 0.5 ends at 3.5 and starts to fade at 3.
    m_shakeEnd = m_shakeStart + duration + m_shakeFalloff;
}

void KyCinematicCameraActor::onStart() {
    KyCinematicActor::onStart();
    broadcastCameraEvent("OnCinematicCameraStart", KyParams());
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        m_savedViewportCount = viewports->getViewportCount();
        m_viewportsSaved = true;
        viewports->setViewportCount(1);
    }
}

void KyCinematicCameraActor::onStop() {
    broadcastCameraEvent("OnCinematicCameraStop", KyParams());
    // The count is restored only if start saved one, and clearing the flag keeps a second stop
    // from overwriting a count set since.
    if (KyViewportManager* viewports = KyViewportManager::instance(); viewports && m_viewportsSaved)
        viewports->setViewportCount(m_savedViewportCount);
    m_viewportsSaved = false;
}

void KyCinematicCameraActor::applyShake(float t, KyVector3& position, KyVector3& rotation) const {
    if (!(m_shakeStart <= t && t < m_shakeEnd)) return;
    const float remaining = m_shakeEnd - t;
    const KyMatrix m = KyMathUtil::eulerAnglesToMatrix(rotation);
    // The phase runs on the time left, so the sine comes to zero at the end even without a
    // falloff.
    float s = m_shakeMagnitude * fastSin(remaining * m_shakeFrequency);
    // The time left is above zero here, so a falloff of 0 never reaches the division. With falloff
    // 0.5 and 0.1 s left the swing is scaled by 0.2.
    if (remaining < m_shakeFalloff) s *= remaining / m_shakeFalloff;
    const KyVector3 offset = m.getRow(2) * (s * 0.5f);
    position += offset;
    // Taking the offset back out of the forward row keeps the point one unit ahead fixed:
    // (position + offset) + (forward - offset) = position + forward.
    const KyVector3 forward = m.getRow(1) - offset;
    rotation = KyMathUtil::matrixToEulerAngles(KyMathUtil::buildOrientationMatrix(forward, m.getRow(2)));
}

void KyCinematicCameraActor::onAdvance(float t) {
    KyVector3 position = getWorldPosition();
    KyVector3 rotation = getWorldRotation();
    const KyVector3 velocity = getWorldVelocity();
    applyShake(t, position, rotation);
    KyParams params;
    params.addVector3(position);
    params.addVector3(rotation);
    params.addVector3(velocity);
    params.addFloat(nearPlane);
    params.addFloat(farPlane);
    params.addFloat(verticalFov);
    params.addFloat(t);
    params.addFloat(getTimeline() ? getTimeline()->getTotalTime() : 0.0f);
    broadcastCameraEvent("OnCinematicCameraUpdate", params);
}
