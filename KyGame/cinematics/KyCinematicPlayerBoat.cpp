/*
 * Saves the first local human boat into the new boat's data; without a boat manager or such a
 * boat, the data stays untouched.
 */
#include "KyCinematicPlayerBoat.h"

#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyJsonContainer.h"

const KyTypeRecord KyCinematicPlayerBoat::kTypeRecord{"KyCinematicPlayerBoat", &KyCinematicGameBoat::kTypeRecord};

void KyCinematicPlayerBoat::fillBoatData(KyJsonContainer& data) {
    const KyBoatManager* boats = KyBoatManager::instance();
    if (boats && !boats->getLocalHumanBoats().empty()) boats->getLocalHumanBoats().front()->save(data);
}
