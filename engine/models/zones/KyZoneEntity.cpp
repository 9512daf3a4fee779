/*
 * Walks the entity tree depth first from the zone entity and stamps one precomputed bit on the
 * draw components below it.
 */
#include "KyZoneEntity.h"

#include "Ky3dDrawComponent.h"
#include "KyBasicProperty.h"

const KyTypeRecord KyZoneEntity::kTypeRecord{"KyZoneEntity", &KyEntity::kTypeRecord};

KyZoneEntity::KyZoneEntity() : KyEntity(kFlagContainer) {
    getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Zone", zone));
}

void KyZoneEntity::onPostLoad() { assignZone(*this, getZoneBit()); }

// Writes below `parent` only: a draw component on the zone entity itself keeps its mask.
void KyZoneEntity::assignZone(const KyEntity& parent, uint32_t bit) {
    for (KyEntity* child : parent.getChildren()) {
        if (Ky3dDrawComponent* draw = child->getComponent<Ky3dDrawComponent>()) draw->zoneMask = bit;
        assignZone(*child, bit);
    }
}
