#pragma once
// Spins its target about "Axis" at "Speed" (radians per second; degrees in
// data): with "Local" about the axis in the target's own frame around its
// own origin, otherwise about the world axis around the world origin. The
// angle is kept in [-pi, pi]. A zero axis leaves the target where it was at
// activation.
#include "KyMotionEntity.h"

class KyRotateMotionEntity : public KyMotionEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyRotateMotionEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onActivate() override;
    void onDeactivate() override {}
    void onUpdate(float dt) override;

    float getAngle() const { return m_angle; }

private:
    KyMatrix transformAt(float angle) const;

    KyVector3 m_axis{0.0f, 0.0f, 1.0f};
    float m_speed = 1.5707964f;
    bool m_local = true;
    KyMatrix m_start;
    float m_angle = 0.0f;
};
