/*
 * A script node that answers a query with a level worked out from the game manager's experience
 * total.
 */
#include "KyGetLevelEntity.h"

#include "KyGameManager.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyGetLevelEntity::kTypeRecord{"KyGetLevelEntity", &KyEntity::kTypeRecord};

KyGetLevelEntity::KyGetLevelEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Get", KyParamDecl(), this, &KyGetLevelEntity::onGet, KyScriptPlug::kReturnInt);
}

KyRetVal KyGetLevelEntity::onGet(const KyParams&) {
    const KyGameManager* game = KyGameManager::instance();
    // Computed anew at each call, so the answer follows the experience without any cached value to
    // refresh.
    return KyRetVal::fromInt(game ? game->getLevelForExperience(game->getExperience()) : 0);
}
