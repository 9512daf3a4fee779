/*
 * Turns the UI action into one broadcast with an empty parameter list; without an event manager
 * nothing is sent and the result is the same.
 */
#include "KyStartSplitScreenGameUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyStartSplitScreenGameUIAction::kTypeRecord{"KyStartSplitScreenGameUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyStartSplitScreenGameUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnStartSplitScreenGame", KyParams());
    return KyRetVal::none();
}
