/*
 * Forwards the action as a bare event and returns none, so the caller cannot tell whether an event
 * manager took it.
 */
#include "KyNextScreenUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyNextScreenUIAction::kTypeRecord{"KyNextScreenUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyNextScreenUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNextScreen", KyParams());
    return KyRetVal::none();
}
