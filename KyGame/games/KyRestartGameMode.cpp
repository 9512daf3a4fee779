/*
 * Wipes the stored game and user data on entry and hands over to the front end at the first tick.
 */
#include "KyRestartGameMode.h"

#include "KyEventManager.h"
#include "KyParams.h"
#include "KyStorageManager.h"

const KyTypeRecord KyRestartGameMode::kTypeRecord = {"KyRestartGameMode", &KyGameMode::kTypeRecord};

bool KyRestartGameMode::enter() {
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        storage->getGameData().clear();
        storage->getUserData().clear();
    }
    // Broadcast after the clearing, so listeners that read the user data find it already empty.
    if (KyEventManager* events = KyEventManager::instance())
        events->broadcast("OnStorageManagerUserDataChanged", KyParams());
    // The popup manager closes its popups here once it exists.
    return true;
}

void KyRestartGameMode::exit() {}
std::string KyRestartGameMode::tick(float) { return "FrontEnd"; }
