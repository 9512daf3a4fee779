/*
 * Asks for the news screen through one parameterless event; without an event manager the request
 * is dropped and none is returned.
 */
#include "KyPushNewsScreenUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyPushNewsScreenUIAction::kTypeRecord{"KyPushNewsScreenUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyPushNewsScreenUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPushNewsScreen", KyParams());
    return KyRetVal::none();
}
