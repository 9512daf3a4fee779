#pragma once
// Lets a cinematic take over the game camera: while it plays it broadcasts
// "OnCinematicCameraUpdate" every advance (world position, rotation and
// velocity, near and far plane, vertical field of view in radians, the time
// and the timeline's total), framed by "OnCinematicCameraStart" and
// "OnCinematicCameraStop", and shows a single viewport. A "Shake" event bobs
// the camera along its own up axis while keeping its aim point; a later
// shake replaces an earlier one.
#include "KyCinematicActor.h"

class KyParams;

class KyCinematicCameraActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicCameraActor(); }

    KyCinematicCameraActor();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;

    // The shake at time t applied to a camera position and rotation.
    void applyShake(float t, KyVector3& position, KyVector3& rotation) const;

    float nearPlane = 1.0f;
    float farPlane = 500.0f;
    float verticalFov = 1.2217305f;  // radians

    float getShakeStart() const { return m_shakeStart; }
    float getShakeEnd() const { return m_shakeEnd; }
    float getShakeMagnitude() const { return m_shakeMagnitude; }
    float getShakeFalloffTime() const { return m_shakeFalloff; }
    float getShakeFrequency() const { return m_shakeFrequency; }

private:
    void onShake(const KyParams& params);

    float m_shakeStart = 0.0f;
    float m_shakeEnd = 0.0f;
    float m_shakeMagnitude = 0.0f;
    float m_shakeFalloff = 0.0f;
    float m_shakeFrequency = 1.0f;
    int32_t m_savedViewportCount = 1;
    bool m_viewportsSaved = false;
};
