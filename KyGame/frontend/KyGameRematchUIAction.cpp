/*
 * Hands the rematch request to the event manager's listeners; the result is none even when no
 * manager exists.
 */
#include "KyGameRematchUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyGameRematchUIAction::kTypeRecord{"KyGameRematchUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyGameRematchUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnGameRematch", KyParams());
    return KyRetVal::none();
}
