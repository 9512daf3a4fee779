/*
 * Turns a trigger into a "FinishGame" broadcast; without an event manager nothing is sent, and the
 * trigger still returns none.
 */
#include "KyFinishGameEntity.h"

#include "KyEventManager.h"

const KyTypeRecord KyFinishGameEntity::kTypeRecord{"KyFinishGameEntity", &KyGameActionEntity::kTypeRecord};

KyFinishGameEntity::KyFinishGameEntity() = default;

KyRetVal KyFinishGameEntity::onTrigger(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("FinishGame", KyParams());
    return KyRetVal::none();
}
