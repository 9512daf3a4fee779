/*
 * Asks the script graph for an amount and credits it. The output fires before the game manager is
 * looked up, so connected nodes run even when nothing can be credited.
 */
#include "KyGiveCurrencyEntity.h"

#include "KyGameManager.h"
#include "KyScriptComponent.h"

#include <algorithm>
#include <cstdint>

const KyTypeRecord KyGiveCurrencyEntity::kTypeRecord{"KyGiveCurrencyEntity", &KyGameActionEntity::kTypeRecord};

KyGiveCurrencyEntity::KyGiveCurrencyEntity() {
    m_script->addOutputPlug("Standard", KyParamDecl(), KyScriptPlug::kReturnInt);
}

KyRetVal KyGiveCurrencyEntity::onTrigger(const KyParams&) {
    const KyRetVal r = m_script->fire("Standard");
    KyGameManager* game = KyGameManager::instance();
    if (r.type != KyRetVal::kInt || !game) return KyRetVal::none();
    int32_t& earned = game->currency().earned;
    // The sum is taken in 64 bits so it cannot overflow before the clamp: 2147483600 plus 100
    // stays at 2147483647. A negative answer lowers the total.
    earned = int32_t(std::clamp<int64_t>(int64_t(earned) + r.intValue, INT32_MIN, INT32_MAX));
    return KyRetVal::none();
}
