#include "KyHideBoatsEntity.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"

#include <vector>

const KyTypeRecord KyHideBoatsEntity::kTypeRecord{"KyHideBoatsEntity", &KyGameActionEntity::kTypeRecord};

KyHideBoatsEntity::KyHideBoatsEntity() = default;

KyRetVal KyHideBoatsEntity::onTrigger(const KyParams&) {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return KyRetVal::none();
    // Hiding leaves the list alone, but a copy keeps the walk safe either way.
    const std::vector<KyBoatEntity*> all = boats->getBoats();
    for (KyBoatEntity* boat : all) boat->hide();
    return KyRetVal::none();
}
