/*
 * Sends one event without parameters through the event manager; when there is none the action
 * still succeeds and returns no value.
 */
#include "KySkipLoadingScreenUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KySkipLoadingScreenUIAction::kTypeRecord{"KySkipLoadingScreenUIAction", &KyUIAction::kTypeRecord};

KyRetVal KySkipLoadingScreenUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnSkipLoadingScreen", KyParams());
    return KyRetVal::none();
}
