/*
 * Adds a property-set number to the purchased skill points on each trigger, or does nothing
 * without a game manager.
 */
#include "KyCheatPurchaseSkillPointsEntity.h"

#include "KyBasicProperty.h"
#include "KyGameManager.h"

#include <algorithm>
#include <cstdint>

const KyTypeRecord KyCheatPurchaseSkillPointsEntity::kTypeRecord{"KyCheatPurchaseSkillPointsEntity", &KyGameActionEntity::kTypeRecord};

KyCheatPurchaseSkillPointsEntity::KyCheatPurchaseSkillPointsEntity() {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Points", points));
}

KyRetVal KyCheatPurchaseSkillPointsEntity::onTrigger(const KyParams&) {
    if (KyGameManager* game = KyGameManager::instance()) {
        int32_t& purchased = game->skillPointsPurchased();
        // Widening before the addition avoids overflow: 2147483640 plus the default 10 ends at
        // 2147483647, and negative points subtract.
        purchased = int32_t(std::clamp<int64_t>(int64_t(purchased) + points, INT32_MIN, INT32_MAX));
    }
    return KyRetVal::none();
}
