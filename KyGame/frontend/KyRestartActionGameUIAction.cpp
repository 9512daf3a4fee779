/*
 * Hands the request to the event manager's listeners; without an event manager nothing is sent and
 * the action still returns none.
 */
#include "KyRestartActionGameUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyRestartActionGameUIAction::kTypeRecord{"KyRestartActionGameUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyRestartActionGameUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnRestartActionGame", KyParams());
    return KyRetVal::none();
}
