/*
 * Decides whether to suggest an upgrade, using the last boat name the selector announced. The
 * event handler only stores the name; ownership, stat levels, prices and balance are looked up at
 * each trigger, so purchases made in between count.
 */
#include "KyShouldPromptUpgrade.h"

#include "KyCheckCurrencyEntity.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyShouldPromptUpgrade::kTypeRecord{"KyShouldPromptUpgrade", &KyEntity::kTypeRecord};

KyShouldPromptUpgrade::KyShouldPromptUpgrade() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyShouldPromptUpgrade::onTrigger);
    m_script->addOutputPlug("Yes", KyParamDecl());
    m_script->addOutputPlug("No", KyParamDecl());
    getEventMap().registerHandler("OnBoatSelectorBoatChange", [this](const KyParams& p) {
        KyParams::KyAccessor in(p);
        // A first value that is not a string leaves the earlier name in place.
        if (in.verifyNextType(KyParams::kString)) m_boat = in.getString();
    });
}

KyRetVal KyShouldPromptUpgrade::onTrigger(const KyParams& params) {
    bool prompt = false;
    const KyGameManager* game = KyGameManager::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    const KyGameManager::Boat* boat = game && !m_boat.empty() ? game->findBoat(m_boat) : nullptr;
    if (boat && boat->isOwned && util) {
        const int32_t balance = KyCheckCurrencyEntity::getBalance();
        for (const char* stat : {"Accel", "Speed", "Handling", "Boost"}) {
            // One stat that passes both tests is enough. A stat at its maximum is skipped before
            // its price is asked for, and a balance equal to the price suffices: 500 pays for 500.
            if (boat->getStatLevel(stat) < boat->maxStatLevel && balance >= util->getUpgradePrice(m_boat, stat)) {
                prompt = true;
                break;
            }
        }
    }
    m_script->fire(prompt ? "Yes" : "No", params);
    return KyRetVal::none();
}
