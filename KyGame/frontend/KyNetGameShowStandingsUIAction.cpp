/*
 * Turns a UI action into a single event broadcast, ignoring the action's own parameters and
 * returning none even when no event manager exists.
 */
#include "KyNetGameShowStandingsUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyNetGameShowStandingsUIAction::kTypeRecord{"KyNetGameShowStandingsUIAction", &KyUIAction::kTypeRecord};

KyRetVal KyNetGameShowStandingsUIAction::doAction(const KyParams&) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNetGameShowStandings", KyParams());
    return KyRetVal::none();
}
