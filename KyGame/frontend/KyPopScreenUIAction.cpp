/*
 * Requests the step back by event alone, holding no reference to the screen stack and reporting no
 * outcome.
 */
#include "KyPopScreenUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyPopScreenUIAction::kTypeRecord{"KyPopScreenUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyPopScreenUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnPopScreen", KyParams());
    return KyRetVal::none();
}
