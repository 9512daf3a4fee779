/*
 * Holds a pending decal and number that events change and the preview reads, and copies them into
 * the current boat's record on accept(). Until then the record is left as it was, so leaving
 * without accepting discards the choice.
 */
#include "KyDecalAndNumberBoatSelectorEntity.h"

#include "KyGameManager.h"
#include "KyParams.h"

const KyTypeRecord KyDecalAndNumberBoatSelectorEntity::kTypeRecord{"KyDecalAndNumberBoatSelectorEntity",
                                                                   &KyBoatSelectorBaseEntity::kTypeRecord};

KyDecalAndNumberBoatSelectorEntity::KyDecalAndNumberBoatSelectorEntity() {
    getEventMap().registerHandler("SetDecalImage",
                                  [this](const KyParams& params) { m_decalName = KyParams::KyAccessor(params).getString(); });
    getEventMap().registerHandler("SetDecalNumber",
                                  [this](const KyParams& params) { m_decalNumber = KyParams::KyAccessor(params).getInt(); });
}

void KyDecalAndNumberBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    selectProfileStart();
    const KyGameManager* game = KyGameManager::instance();
    if (!game) {
        m_decalName = "Chicken";
        m_decalNumber = 69;
        return;
    }
    // If the current boat has no record, the decal and number keep the values they had before the
    // load.
    if (const KyGameManager::Boat* boat = game->findBoat(game->getCurrentBoatName())) {
        m_decalName = boat->decalName;
        m_decalNumber = boat->decalNumber;
    }
}

// The boat name is ignored on purpose of the preview: whichever boat is asked about wears the
// pending choice, not its own stored decal.
void KyDecalAndNumberBoatSelectorEntity::getBoatDecal(const std::string&, std::string& decal, int32_t& number) const {
    decal = m_decalName;
    number = m_decalNumber;
}

void KyDecalAndNumberBoatSelectorEntity::accept() {
    KyGameManager* game = KyGameManager::instance();
    // The boat is looked up again here instead of being kept from onPostLoad(), so the choice goes
    // to whichever boat is current at this moment.
    KyGameManager::Boat* boat = game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
    if (!boat) return;
    boat->decalName = m_decalName;
    boat->decalNumber = m_decalNumber;
}
