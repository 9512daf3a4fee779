/*
 * Opens the base selector on the profile's choice and stores the shown boat and driver in the game
 * manager on acceptance.
 */
#include "KyChallengeBoatSelectorEntity.h"

#include "KyGameManager.h"

const KyTypeRecord KyChallengeBoatSelectorEntity::kTypeRecord{"KyChallengeBoatSelectorEntity",
                                                              &KyBoatSelectorBaseEntity::kTypeRecord};

void KyChallengeBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    selectProfileStart();
}

void KyChallengeBoatSelectorEntity::accept() {
    KyGameManager* game = KyGameManager::instance();
    if (!game) return;
    // A negative index means nothing is selected, and the manager's current value is then kept.
    if (m_boatIndex >= 0) game->setCurrentBoat(getBoatName());
    if (m_driverIndex >= 0) game->setCurrentDriver(getDriverName());
}
