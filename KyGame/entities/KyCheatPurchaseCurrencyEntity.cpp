/*
 * Adds a property-set amount to the purchased currency on each trigger, or does nothing without a
 * game manager.
 */
#include "KyCheatPurchaseCurrencyEntity.h"

#include "KyBasicProperty.h"
#include "KyGameManager.h"

#include <algorithm>
#include <cstdint>

const KyTypeRecord KyCheatPurchaseCurrencyEntity::kTypeRecord{"KyCheatPurchaseCurrencyEntity", &KyGameActionEntity::kTypeRecord};

KyCheatPurchaseCurrencyEntity::KyCheatPurchaseCurrencyEntity() {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Standard Amount", standardAmount));
}

KyRetVal KyCheatPurchaseCurrencyEntity::onTrigger(const KyParams&) {
    if (KyGameManager* game = KyGameManager::instance()) {
        int32_t& purchased = game->currency().purchased;
        // The sum is made in 64 bits and then clamped, so 2147483647 plus 10 stays at 2147483647;
        // a negative amount subtracts.
        purchased = int32_t(std::clamp<int64_t>(int64_t(purchased) + standardAmount, INT32_MIN, INT32_MAX));
    }
    return KyRetVal::none();
}
