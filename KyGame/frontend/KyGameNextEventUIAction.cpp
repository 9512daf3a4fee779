/*
 * Sends one fixed event through the event manager; without a manager it does nothing and still
 * returns none.
 */
#include "KyGameNextEventUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyGameNextEventUIAction::kTypeRecord{"KyGameNextEventUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyGameNextEventUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnGameNextEvent", KyParams());
    return KyRetVal::none();
}
