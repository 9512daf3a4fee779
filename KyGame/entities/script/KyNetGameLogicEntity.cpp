/*
 * Gives scripts one question about the vote cycle, answered from KyGameUtil at the time of the
 * call, and one output that relays the voting-closed event from the entity's event map.
 */
#include "KyNetGameLogicEntity.h"

#include "KyGameUtil.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyNetGameLogicEntity::kTypeRecord{"KyNetGameLogicEntity", &KyEntity::kTypeRecord};

KyNetGameLogicEntity::KyNetGameLogicEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("IsFirstGame", KyParamDecl(), this, &KyNetGameLogicEntity::onIsFirstGame,
                           KyScriptPlug::kReturnBool);
    m_script->addOutputPlug("OnVotingClosed", KyParamDecl());
    getEventMap().registerHandler("OnNetGameVotingClosed",
                                  [this](const KyParams& p) { m_script->fire("OnVotingClosed", p); });
}

KyRetVal KyNetGameLogicEntity::onIsFirstGame(const KyParams&) {
    const KyGameUtil* util = KyGameUtil::instance();
    // Without a KyGameUtil the answer is false, the same as after the first cycle.
    return KyRetVal::fromBool(util && util->getVoteCycle() == 0);
}
