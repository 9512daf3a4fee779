#pragma once
// Services of this subsystem that are not built yet: each is listed in its
// place at start-up and its init succeeds. Replace a line with the real class.
#include "KySystemComponent.h"

KY_STUB_COMPONENT(KyAiManager);
KY_STUB_COMPONENT(KyAiBehaviorFactory);
KY_STUB_COMPONENT(KyAiBrainFactory);

#include "KyAabb.h"
#include "KyTransformEntity.h"

// The boat entity as the collision manager reads it until the boat lands:
// whether a human on this machine drives it, and its collision box in boat
// space (X right, Y forward, Z up).
class KyBoatEntity : public KyTransformEntity {
public:
    inline static const KyTypeRecord kTypeRecord{"KyBoatEntity", &KyTransformEntity::kTypeRecord};
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    bool isLocalHuman() const { return localHuman; }
    const KyAabb& getCollisionBox() const { return collisionBox; }

    bool localHuman = false;
    KyAabb collisionBox{KyVector3(-1.0f, -2.0f, -0.3f), KyVector3(1.0f, 2.0f, 0.5f)};
};
