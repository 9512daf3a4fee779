#pragma once
// A motion that spins a lamp about Z and tilts it about X: a searchlight.
// The spin and the tilt each run a phase in [0, 1) at their own rate; the
// tilt swings between the two lean angles as 0.5 - 0.5 cos(2 pi phase).
#include "KyMotionEntity.h"

class KyLightSpinMotionEntity : public KyMotionEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyLightSpinMotionEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onActivate() override;
    void onDeactivate() override {}
    void onUpdate(float dt) override;

    // The tilt (radians) at a tilt phase, and the pose of the current phases.
    float tiltAt(float phase) const;
    KyMatrix currentTransform() const;
    float getSpinPhase() const { return m_spinPhase; }
    float getTiltPhase() const { return m_tiltPhase; }

    float baseOffset = 0.0f;
    float baseRate = 1.0f;
    float leanOffset = 0.0f;
    float leanRate = 1.0f;
    float minLeanAngle = 0.0f;         // radians
    float maxLeanAngle = 1.5707964f;   // radians (90 degrees in data)

private:
    float m_spinPhase = 0.0f;
    float m_tiltPhase = 0.0f;
    KyVector3 m_origin;
};
