/*
 * Broadcasts the rematch request and answers two questions for the screen's script: whether the
 * boats have finished, and whether a rematch countdown runs for a local player. Both answers are
 * worked out afresh from the managers at each call, and the action keeps no state of its own for
 * them.
 */
#include "KyNetGameRematchUIAction.h"

#include "KyBaseGame.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyEventManager.h"
#include "KyGameModeManager.h"
#include "KyLog.h"
#include "KyNetGameMode.h"
#include "KyParams.h"
#include "KyRacer.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

const KyTypeRecord KyNetGameRematchUIAction::kTypeRecord{"KyNetGameRematchUIAction", &KyUIAction::kTypeRecord};

KyNetGameRematchUIAction::KyNetGameRematchUIAction() {
    m_script->addInputPlug("EveryoneFinished", KyParamDecl(),
                           [](const KyParams&) { return KyRetVal::fromBool(isEveryoneFinished()); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("RematchCountdownStarted", KyParamDecl(),
                           [](const KyParams&) { return KyRetVal::fromBool(isRematchCountdownStarted()); },
                           KyScriptPlug::kReturnBool);
}

// Checks neither condition itself; a script that wants them respected has to ask the plugs first.
KyRetVal KyNetGameRematchUIAction::doAction(const KyParams&) {
    kyLog("KyNetGameRematchUIAction: broadcasting \"OnNetGameRematch\"\n");
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNetGameRematch", KyParams());
    return KyRetVal::none();
}

bool KyNetGameRematchUIAction::isEveryoneFinished() {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (!boats) return true;
    for (const KyBoatEntity* boat : boats->getBoats())
        if (boat && !boat->race.finished) return false;
    return true;
}

// A countdown of 0 still counts as started and a negative one does not. Remote and non-human
// racers are passed over, and a null race gives false.
bool KyNetGameRematchUIAction::isRematchCountdownStarted(const KyBaseGame* race) {
    for (int32_t i = 0; race && i < race->getRacerCount(); ++i) {
        const KyRacer& racer = race->getRacer(i);
        if (racer.isHuman() && racer.isLocal() && racer.race.rematchCountdown >= 0) return true;
    }
    return false;
}

bool KyNetGameRematchUIAction::isRematchCountdownStarted() {
    const KyGameModeManager* modes = KyGameModeManager::instance();
    const KyGameMode* mode = modes ? modes->getCurrentMode() : nullptr;
    // The type test must precede the static_cast below, since the current mode can be of another
    // class.
    if (!mode || !mode->isA(&KyNetGameMode::kTypeRecord)) return false;
    return isRematchCountdownStarted(static_cast<const KyNetGameMode*>(mode)->getRaceGame());
}
