/*
 * Compares the event index in the game data with the number of events listed for the configured
 * championship, afresh at each query.
 */
#include "KyChampStateEntity.h"

#include "KyBaseGame.h"
#include "KyGameConfig.h"
#include "KyGameData.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyChampStateEntity::kTypeRecord{"KyChampStateEntity", &KyEntity::kTypeRecord};

KyChampStateEntity::KyChampStateEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("IsFinished", KyParamDecl(), this, &KyChampStateEntity::onIsFinished,
                           KyScriptPlug::kReturnBool);
}

KyRetVal KyChampStateEntity::onIsFinished(const KyParams&) {
    const KyJsonContainer& gameData = KyBaseGame::gameData();
    const int32_t index = gameData["EventIndex"].asInt();
    const int32_t count = KyGameData::database("ChampDB")[KyGameConfig::current().champName]["Events"].size();
    // The index counts from 0: with 4 events, 3 gives true and 2 gives false. An empty list makes
    // index 0 true as well.
    return KyRetVal::fromBool(index + 1 >= count);
}
