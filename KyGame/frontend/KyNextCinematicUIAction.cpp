/*
 * Sends one parameterless event when the action runs; with no event manager nothing is sent and
 * the result is still none.
 */
#include "KyNextCinematicUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyNextCinematicUIAction::kTypeRecord{"KyNextCinematicUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyNextCinematicUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnFrontEndCinematicEnded", KyParams());
    return KyRetVal::none();
}
