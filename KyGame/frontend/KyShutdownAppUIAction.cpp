/*
 * Turns the action into a shutdown broadcast; without an event manager nobody is told and the
 * program keeps running.
 */
#include "KyShutdownAppUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyShutdownAppUIAction::kTypeRecord{"KyShutdownAppUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyShutdownAppUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnShutdownApp", KyParams());
    return KyRetVal::none();
}
