/*
 * Sends the chosen type name as the single string parameter of a broadcast; the parameters passed
 * in are ignored, and without an event manager nothing is sent.
 */
#include "KyStartActionGameUIAction.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KyStaticStringEnumProperty.h"

namespace {
// The null entry closes the list, so a new type goes in before it.
const char* const kStartActionGameTypes[] = {"AttractEvent", "CareerEvent", "QuickRaceEvent", "ChallengeEvent",
                                             nullptr};
}  // namespace

const KyTypeRecord KyStartActionGameUIAction::kTypeRecord{"KyStartActionGameUIAction", &KyUIAction::kTypeRecord};

KyStartActionGameUIAction::KyStartActionGameUIAction() {
    getProperties().add(new KyStaticStringEnumProperty("Type", m_type, kStartActionGameTypes));
}

KyRetVal KyStartActionGameUIAction::doAction(const KyParams&) {
    KyParams params;
    params.addString(m_type.c_str());
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnStartActionGame", params);
    return KyRetVal::none();
}
