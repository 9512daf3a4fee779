/*
 * Leaves the resuming to whoever listens for the event; without an event manager nothing is sent
 * and none is returned.
 */
#include "KyResumeActionGameUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyResumeActionGameUIAction::kTypeRecord{"KyResumeActionGameUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyResumeActionGameUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnResumeActionGame", KyParams());
    return KyRetVal::none();
}
