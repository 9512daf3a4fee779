#pragma once
// The animated prop levels place, its body's collision group and mask
// editable as properties ("Collision Group", "Collide ...").
#include "KyAnimatedPropEntity.h"

class KyAnimatedGamePropEntity : public KyAnimatedPropEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyAnimatedGamePropEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getCollisionGroup() const { return m_collisionGroup; }
    int32_t getCollisionMask() const { return m_collisionMask; }
};
