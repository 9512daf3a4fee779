/*
 * Stores a position as three floats and converts to and from KyVector3 for the code that uses it.
 */
#pragma once
// A position key: "Pos X", "Pos Y", "Pos Z".
#include "KyTimelineKey.h"
#include "KyVector3.h"

class KyTimelinePositionKey : public KyTimelineKey {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineKey* create() { return new KyTimelinePositionKey(); }
    KyTimelinePositionKey();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyVector3 getPosition() const { return {m_x, m_y, m_z}; }
    void setPosition(const KyVector3& p) {
        m_x = p.x;
        m_y = p.y;
        m_z = p.z;
    }

private:
    // Kept apart because the constructor gives each coordinate a property of its own.
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
};
