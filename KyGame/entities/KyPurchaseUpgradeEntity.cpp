/*
 * Lets scripts query and buy an upgrade of one configured stat for the current boat. The queries
 * look up the game manager and boat on each call, so they reflect a purchase or a change of boat
 * at once. The entity itself stores no level or price, just the stat's name.
 */
#include "KyPurchaseUpgradeEntity.h"

#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticStringEnumProperty.h"

namespace {
// The null entry marks the end of the list, so new stats go before it.
const char* const kPurchaseUpgradeStats[] = {"Accel", "Speed", "Handling", "Boost", nullptr};
}

const KyTypeRecord KyPurchaseUpgradeEntity::kTypeRecord{"KyPurchaseUpgradeEntity", &KyEntity::kTypeRecord};

KyPurchaseUpgradeEntity::KyPurchaseUpgradeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    getProperties().add(new KyStaticStringEnumProperty("Stat", m_stat, kPurchaseUpgradeStats));
    m_script->addInputPlug(
        "IsMaxed", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isMaxed()); },
        KyScriptPlug::kReturnBool);
    m_script->addInputPlug(
        "CanAfford", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(canAfford()); },
        KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Purchase", KyParamDecl(), [this](const KyParams&) {
        KyGameManager* game = KyGameManager::instance();
        // A missing game manager counts as a refusal and fires "OnFailure".
        if (game && game->purchaseUpgrade(m_stat)) {
            m_script->fire("OnSuccess");
            // Asked after the purchase, so it sees the new level: going from 4 to 5 with a maximum
            // of 5 fires both outputs.
            if (isMaxed()) m_script->fire("OnMaxed");
        } else {
            m_script->fire("OnFailure");
        }
        return KyRetVal::none();
    });
    for (const char* name : {"OnSuccess", "OnFailure", "OnMaxed"}) m_script->addOutputPlug(name, KyParamDecl());
}

bool KyPurchaseUpgradeEntity::isMaxed() const {
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
    // Without a current boat the stat counts as not maxed.
    return boat && boat->getStatLevel(m_stat) >= boat->maxStatLevel;
}

bool KyPurchaseUpgradeEntity::canAfford() const {
    const KyGameManager* game = KyGameManager::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    if (!game || !util) return false;
    // A balance equal to the price is enough.
    return game->getCurrencyBalance() >= util->getUpgradePrice(game->getCurrentBoatName(), m_stat);
}
