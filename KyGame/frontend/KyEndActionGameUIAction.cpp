/*
 * Records which screen stack comes next and then announces the end of the game, with the stack
 * name picked from the list that KySetScreenStackUIAction provides.
 */
#include "KyEndActionGameUIAction.h"

#include "KyEventManager.h"
#include "KyJsonObjectEnumProperty.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptPlug.h"
#include "KySetScreenStackUIAction.h"
#include "KyStorageManager.h"

const KyTypeRecord KyEndActionGameUIAction::kTypeRecord{"KyEndActionGameUIAction", &KyUIAction::kTypeRecord};

KyEndActionGameUIAction::KyEndActionGameUIAction() {
    getProperties().add(
        new KyJsonObjectEnumProperty("Screen Stack", m_stack, KySetScreenStackUIAction::screenStacks()));
}

KyRetVal KyEndActionGameUIAction::doAction(const KyParams&) {
    kyLog("ui: the game ends, on to the screen stack %s\n", m_stack.c_str());
    // Stored before the broadcast, so a listener that reads the game data already finds the new
    // stack. Without a storage manager the broadcast still goes out.
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getGameData()["InitialScreenStack"].putValue(m_stack);
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnEndActionGame", KyParams());
    return KyRetVal::none();
}
