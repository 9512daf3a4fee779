#pragma once
// One point of a keyframe path, placed as a child of a keyframe motion
// entity: its world position and rotation and its "Time" (seconds) make one
// key. Its layout preview draws the parent's path.
#include "KyEntity.h"

class Ky3dLayoutComponent;

class KyKeyframeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();

    KyKeyframeEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getTime() const { return m_time; }

private:
    Ky3dLayoutComponent* m_layout;
    float m_time = 0.0f;
};
