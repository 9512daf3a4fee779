/*
 * Stores a viewport number and lets other entities find it by walking up their chain of parents.
 */
#include "KyViewportContainerEntity.h"

#include "KyBasicProperty.h"

const KyTypeRecord KyViewportContainerEntity::kTypeRecord{"KyViewportContainerEntity", &KyEntity::kTypeRecord};

KyViewportContainerEntity::KyViewportContainerEntity() : KyEntity(kFlagContainer) {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Viewport", viewport));
}

bool KyViewportContainerEntity::findViewport(const KyEntity* entity, int32_t& viewport) {
    // A container passed in does not find itself, and a null entity skips the loop and gives
    // false.
    for (const KyEntity* e = entity ? entity->getParent() : nullptr; e; e = e->getParent()) {
        if (e->getTypeRecord() != &kTypeRecord) continue;
        viewport = static_cast<const KyViewportContainerEntity*>(e)->viewport;
        return true;
    }
    return false;
}
