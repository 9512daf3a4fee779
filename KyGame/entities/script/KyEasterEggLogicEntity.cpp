/*
 * A script node that records a find for the current track in the user data and announces the first
 * one. The handler goes from the track name through a sheet check to the stored flag, and ends
 * with the achievement check.
 */
#include "KyEasterEggLogicEntity.h"

#include "KyAchievementChecks.h"
#include "KyGameConfig.h"
#include "KyGameData.h"
#include "KyGameUtil.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"

const KyTypeRecord KyEasterEggLogicEntity::kTypeRecord{"KyEasterEggLogicEntity", &KyEntity::kTypeRecord};

KyEasterEggLogicEntity::KyEasterEggLogicEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("SetFound", KyParamDecl(), this, &KyEasterEggLogicEntity::onSetFound);
    m_script->addOutputPlug("DoChickenPfx", KyParamDecl());
}

KyRetVal KyEasterEggLogicEntity::onSetFound(const KyParams&) {
    const std::string& track = KyGameConfig::current().trackName;
    // Tested before the user data is touched, so nothing is written under a name the sheet lacks.
    if (!KyGameUtil::findSheetRow(KyGameData::sheet("Tracks"), "Track", track.c_str())) return KyRetVal::none();
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& found = storage->getUserData()["Stats"]["EasterEggs"][track];
        bool was = false;
        // A failed read counts as not found yet, like a stored false. Once true is stored, later
        // calls neither write nor fire.
        if (!found.getValue(was) || !was) {
            found.putValue(true);
            m_script->fire("DoChickenPfx");
        }
    }
    // Runs for repeated finds too, and even when there is no storage manager.
    KyAchievementChecks::checkEasterEggAchievements();
    return KyRetVal::none();
}
