/*
 * Turns the player's leaderboard standing into one of a fixed set of pictures. getTexture runs
 * chooseSlot anew on each call, so the picture follows the query without a stored choice to keep
 * current; chooseSlot gets the board through the helper and maps a finished one with slotForPlace.
 */
#include "KyChallengeRankImageEntity.h"

#include "KyGameConfig.h"

const KyTypeRecord KyChallengeRankImageEntity::kTypeRecord{"KyChallengeRankImageEntity",
                                                           &KyGameImageBaseEntity::kTypeRecord};

KyChallengeRankImageEntity::KyChallengeRankImageEntity() {
    static constexpr const char* kNames[kSlotCount] = {"1st Place Image", "2nd Place Image", "3rd Place Image",
                                                       "Low Place Image", "Unranked Image", "Retrieving Image"};
    // The names stand in Slot order because the enum value indexes both arrays; a new slot needs
    // its name at the same position.
    for (int32_t i = 0; i < kSlotCount; ++i) m_images[i].addProperty(getProperties(), kNames[i]);
}

KyChallengeRankImageEntity::Slot KyChallengeRankImageEntity::slotForPlace(int32_t place) {
    if (place < 1) return kUnranked;
    if (place == 1) return kFirst;
    if (place == 2) return kSecond;
    if (place == 3) return kThird;
    return kLow;
}

KyChallengeRankImageEntity::Slot KyChallengeRankImageEntity::chooseSlot() {
    // Tested before the track, so without a manager the first picture shows even when no track is
    // configured.
    if (!KyLeaderboardManager::instance()) return kFirst;
    const std::string& track = KyGameConfig::current().trackName;
    if (track.empty()) return kUnranked;
    m_leaderboard = "VR_" + track;
    const KyLeaderboardManager::KyQuery* query = m_helper.getQuery(m_leaderboard);
    if (!query || query->getStatus() == KyLeaderboardManager::KyQuery::kPending) return kRetrieving;
    // A failed request ends the wait; the helper asks again a minute later.
    if (query->getStatus() == KyLeaderboardManager::KyQuery::kFailed) return kUnranked;
    return slotForPlace(KyLeaderboardHelper::findPlace(query->getResults(), KyLeaderboardHelper::playerId()));
}

KyTexture* KyChallengeRankImageEntity::getTexture() { return m_images[chooseSlot()].getTexture(); }

void KyChallengeRankImageEntity::onUITick(const KyParams& params) {
    KyGameImageBaseEntity::onUITick(params);
    m_helper.refreshQueries();
}
