#pragma once
// The timeline layer with a transform, in the timeline's space: position,
// Euler rotation (radians), linear and angular velocity, written by the
// motion tracks, and "Scale". Each start zeroes everything but the scale.
// Base of every 3D actor.
#include "KyMatrix.h"
#include "KyTimelineLayer.h"
#include "KyVector3.h"

#include <cstdint>

class KyTimelineTransformLayer : public KyTimelineLayer {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyTimelineTransformLayer(); }

    KyTimelineTransformLayer();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;

    // -1 without bones; skinned actors answer their bone's index.
    virtual int32_t findBone(const char* /*name*/) const { return -1; }
    // The identity without bones.
    virtual KyMatrix getBoneTransform(int32_t /*index*/) const { return KyMatrix(); }

    void setPositionAndVelocity(const KyVector3& position, const KyVector3& velocity) {
        m_position = position;
        m_linearVelocity = velocity;
    }
    void setRotationAndAngularVelocity(const KyVector3& rotation, const KyVector3& angularVelocity) {
        m_rotation = rotation;
        m_angularVelocity = angularVelocity;
    }
    // Orbit and attach tracks write these alone and leave the velocities.
    void setPosition(const KyVector3& position) { m_position = position; }
    void setRotation(const KyVector3& rotation) { m_rotation = rotation; }

    const KyVector3& getScale() const { return m_scale; }
    const KyVector3& getPosition() const { return m_position; }
    const KyVector3& getRotation() const { return m_rotation; }
    const KyVector3& getLinearVelocity() const { return m_linearVelocity; }
    const KyVector3& getAngularVelocity() const { return m_angularVelocity; }

private:
    KyVector3 m_scale{1.0f, 1.0f, 1.0f};
    KyVector3 m_position;
    KyVector3 m_rotation;
    KyVector3 m_linearVelocity;
    KyVector3 m_angularVelocity;
};
