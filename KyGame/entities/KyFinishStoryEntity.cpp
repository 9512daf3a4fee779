/*
 * Turns a trigger into a "FinishStory" broadcast; without an event manager nothing is sent, and
 * the trigger still returns none.
 */
#include "KyFinishStoryEntity.h"

#include "KyEventManager.h"

const KyTypeRecord KyFinishStoryEntity::kTypeRecord{"KyFinishStoryEntity", &KyGameActionEntity::kTypeRecord};

KyFinishStoryEntity::KyFinishStoryEntity() = default;

KyRetVal KyFinishStoryEntity::onTrigger(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("FinishStory", KyParams());
    return KyRetVal::none();
}
