/*
 * Picks the boat that stands at a given place and writes its data for the new game boat. During a
 * multi event the choice comes from the standings table in the user data, otherwise from the boats
 * now in the race. The two sources are not mixed: a multi event with no matching row does not fall
 * back to the race.
 */
#include "KyCinematicPodiumBoat.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDataUtil.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyStorageManager.h"

#include <string>

const KyTypeRecord KyCinematicPodiumBoat::kTypeRecord{"KyCinematicPodiumBoat", &KyCinematicGameBoat::kTypeRecord};

KyCinematicPodiumBoat::KyCinematicPodiumBoat() {
    getProperties().add(new KyBasicProperty<int32_t, KyProperty::kInt>("Place", place));
}

KyBoatEntity* KyCinematicPodiumBoat::findBoatAtPlace(const std::vector<KyBoatEntity*>& boats, int32_t localHumans,
                                                     int32_t place) {
    // With two or more local humans the rank is compared, else the place. A boat with place 1 and
    // rank 2 is found at 1 in single play but at 2 in split screen.
    for (KyBoatEntity* boat : boats)
        if ((localHumans >= 2 ? boat->race.rank : boat->race.place) == place) return boat;
    return nullptr;
}

void KyCinematicPodiumBoat::fillFromTable(const KyJsonContainer& table, int32_t place, const KyBoatEntity* player,
                                          KyJsonContainer& data) {
    if (table.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < table.size(); ++i) {
        const KyJsonContainer& row = table[i];
        int32_t rank = 0;
        // Rows without a readable rank are skipped.
        if (!KyDataUtil::getValue(row["Rank"], rank) || rank != place) continue;
        bool isPlayer = false;
        KyDataUtil::getValue(row["Player"], isPlayer);
        std::string opponent;
        if (isPlayer) {
            if (player) {
                // The loop runs on after a match, so the data is emptied before each fill to keep
                // fields of two boats from mixing. If a player row and then an opponent row both
                // have rank 2, place 2 ends with only the opponent. A later match that names no
                // opponent leaves the earlier result.
                data = KyJsonContainer();
                player->save(data);
            }
        } else if (KyDataUtil::getValue(row["Opponent"], opponent) && !opponent.empty()) {
            float statLevel = 0.0f;
            KyDataUtil::getValue(row["StatLevel"], statLevel);
            data = KyJsonContainer();
            KyGameUtil::buildOpponentBoatData(opponent, statLevel, data);
        }
    }
}

void KyCinematicPodiumBoat::fillBoatData(KyJsonContainer& data) {
    const KyBoatManager* boats = KyBoatManager::instance();
    const KyGameUtil* util = KyGameUtil::instance();
    const KyBoatEntity* player = boats && !boats->getLocalHumanBoats().empty() ? boats->getLocalHumanBoats().front()
                                                                               : nullptr;
    if (util && util->isMultiEventActive()) {
        KyStorageManager* storage = KyStorageManager::instance();
        if (!storage) return;
        const KyJsonContainer& user = storage->getUserData();
        fillFromTable(user["MultiEventData"][util->getCurrentMultiEventName()]["Table"], place, player, data);
        return;
    }
    if (!boats) return;
    if (const KyBoatEntity* boat =
            findBoatAtPlace(boats->getBoats(), int32_t(boats->getLocalHumanBoats().size()), place))
        boat->save(data);
}
