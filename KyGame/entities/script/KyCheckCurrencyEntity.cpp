/*
 * Works out a currency balance from the game manager's totals each time it is asked, and keeps no
 * copy.
 */
#include "KyCheckCurrencyEntity.h"

#include "KyGameManager.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyCheckCurrencyEntity::kTypeRecord{"KyCheckCurrencyEntity", &KyEntity::kTypeRecord};

KyCheckCurrencyEntity::KyCheckCurrencyEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("GetSC", KyParamDecl(), this, &KyCheckCurrencyEntity::onGetSC, KyScriptPlug::kReturnInt);
}

int32_t KyCheckCurrencyEntity::getBalance() {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return 0;
    // 500 earned, 200 purchased and 300 spent give 400. The result is not clamped, so spending
    // above the other two would give a negative balance.
    return game->getCurrencyEarned() + game->currency().purchased - game->currency().spent;
}

KyRetVal KyCheckCurrencyEntity::onGetSC(const KyParams&) { return KyRetVal::fromInt(getBalance()); }
