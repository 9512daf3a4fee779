/*
 * Writes the script's choice of race type into the teamRace flag of the current game config. The
 * node keeps no copy and has no output, so the last input called decides, and it must come before
 * whatever reads the flag.
 */
#include "KySplitScreenGameTypeEntity.h"

#include "KyGameConfig.h"
#include "KyScriptComponent.h"

const KyTypeRecord KySplitScreenGameTypeEntity::kTypeRecord{"KySplitScreenGameTypeEntity", &KyEntity::kTypeRecord};

KySplitScreenGameTypeEntity::KySplitScreenGameTypeEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("FreeForAll", KyParamDecl(), this, &KySplitScreenGameTypeEntity::onFreeForAll);
    m_script->addInputPlug("TeamRace", KyParamDecl(), this, &KySplitScreenGameTypeEntity::onTeamRace);
}

KyRetVal KySplitScreenGameTypeEntity::onFreeForAll(const KyParams&) {
    KyGameConfig::current().teamRace = false;
    return KyRetVal::none();
}

KyRetVal KySplitScreenGameTypeEntity::onTeamRace(const KyParams&) {
    KyGameConfig::current().teamRace = true;
    return KyRetVal::none();
}
