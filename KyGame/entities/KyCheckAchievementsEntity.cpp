/*
 * Gives scripts two input plugs, each of which runs one group of achievement checks as it is
 * fired. The plugs take no parameters and the entity remembers nothing between calls, so firing a
 * plug again simply repeats its check.
 */
#include "KyCheckAchievementsEntity.h"

#include "KyAchievementChecks.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyCheckAchievementsEntity::kTypeRecord{"KyCheckAchievementsEntity", &KyEntity::kTypeRecord};

KyCheckAchievementsEntity::KyCheckAchievementsEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("CheckLevel", KyParamDecl(), [](const KyParams&) {
        KyAchievementChecks::checkMaxLevelAchievements();
        return KyRetVal::none();
    });
    m_script->addInputPlug("CheckBoatUpgrades", KyParamDecl(), [](const KyParams&) {
        KyAchievementChecks::checkBoatUpgradeAchievements();
        return KyRetVal::none();
    });
}
