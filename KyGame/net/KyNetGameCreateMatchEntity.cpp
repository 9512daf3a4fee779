/*
 * A UI action that forwards to the net-game manager, ignores its parameters and returns none
 * whether or not a manager exists.
 */
#include "KyNetGameCreateMatchEntity.h"

#include "KyNetGameManager.h"
#include "KyParams.h"

const KyTypeRecord KyNetGameCreateMatchEntity::kTypeRecord{"KyNetGameCreateMatchEntity", &KyUIAction::kTypeRecord};

KyRetVal KyNetGameCreateMatchEntity::doAction(const KyParams&) {
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->createMatch();
    return KyRetVal::none();
}
