#pragma once
// A rotation key: "Rot X", "Rot Y", "Rot Z", Euler angles (degrees in data,
// radians in memory).
#include "KyTimelineKey.h"
#include "KyVector3.h"

class KyTimelineRotationKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelineRotationKey(); }
    KyTimelineRotationKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyVector3 getAngles() const { return {m_x, m_y, m_z}; }
    void setAngles(const KyVector3& a) {
        m_x = a.x;
        m_y = a.y;
        m_z = a.z;
    }

private:
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
};
