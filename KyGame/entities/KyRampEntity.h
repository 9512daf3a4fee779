#pragma once
// A static prop whose top surface launches boats. Its body carries the ramp
// flag (and the half-pipe flag for "Half Pipe"), which the boat's own contact
// handling reads. A contact with a boat on a surface tilted less than "Angle
// Threshold" from horizontal sets the contact's friction from the boat's
// velocity and raises the hull's ramp-jump flag.
#include "KyPropEntity.h"
#include "KyRigidBodyContactCallback.h"

class KyDepthFogComponent;
class KyVertexColorComponent;

class KyRampEntity : public KyPropEntity, public KyRigidBodyContactCallback {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr uint32_t kRampFlag = 32;
    static constexpr uint32_t kHalfPipeFlag = 128;
    static KyEntity* create(const char* typeName);

    KyRampEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    // Physics thread; always accepts the contact.
    bool onContact(KyContactInfo& info) override;

    // -cos("Angle Threshold"); -1 until post-load.
    float getNormalThreshold() const { return m_normalThreshold; }

    float angleThreshold = 0.5235988f;  // radians (30 degrees in data)
    bool halfPipe = false;

private:
    KyVertexColorComponent* m_vertexColor;
    KyDepthFogComponent* m_depthFog;
    float m_normalThreshold = -1.0f;
};
