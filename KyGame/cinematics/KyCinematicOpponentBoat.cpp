/*
 * Hands the opponent's name and a fixed stat level of 0 to the shared opponent builder; an empty
 * name leaves the boat data untouched.
 */
#include "KyCinematicOpponentBoat.h"

#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyStringProperty.h"

const KyTypeRecord KyCinematicOpponentBoat::kTypeRecord{"KyCinematicOpponentBoat", &KyCinematicGameBoat::kTypeRecord};

KyCinematicOpponentBoat::KyCinematicOpponentBoat() {
    getProperties().add(new KyStringProperty("Opponent", opponent));
}

void KyCinematicOpponentBoat::fillBoatData(KyJsonContainer& data) {
    if (!opponent.empty()) KyGameUtil::buildOpponentBoatData(opponent, 0.0f, data);
}
