/*
 * Builds the text for the player's leaderboard standing. getText works it out afresh on each call:
 * it picks one of three string ids from the state of the manager, the track and the helper's
 * query, localises it, and for a ranked player fills in the numbers. The tick runs the base's step
 * and then lets the helper refresh its queries.
 */
#include "KyChallengeRankTextEntity.h"

#include "KyGameConfig.h"
#include "KyLog.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"

const KyTypeRecord KyChallengeRankTextEntity::kTypeRecord{"KyChallengeRankTextEntity",
                                                          &KyGameTextBaseEntity::kTypeRecord};

namespace {
// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again and the loop ends.
void rankTextReplace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}  // namespace

KyChallengeRankTextEntity::KyChallengeRankTextEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Ranked String ID", m_rankedId));
    p.add(new KyStringProperty("Unranked String ID", m_unrankedId));
    p.add(new KyStringProperty("Retrieving String ID", m_retrievingId));
}

// Without a string database the id itself is returned behind an "@".
std::string KyChallengeRankTextEntity::localize(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : "@" + id;
}

// For place 2 of 5, "[RANK] / [TOTAL]" becomes "2 / 5". The inserted digits cannot form a new
// placeholder, so the order of the two steps does not matter.
std::string KyChallengeRankTextEntity::fillRank(std::string text, int32_t place, int32_t total) {
    rankTextReplace(text, "[RANK]", std::to_string(place));
    rankTextReplace(text, "[TOTAL]", std::to_string(total));
    return text;
}

std::string KyChallengeRankTextEntity::getText() {
    const std::string& track = KyGameConfig::current().trackName;
    if (!KyLeaderboardManager::instance()) {
        m_text = localize(m_rankedId);
    } else if (track.empty()) {
        m_text = localize(m_unrankedId);
    } else {
        m_leaderboard = "VR_" + track;
        const KyLeaderboardManager::KyQuery* query = m_helper.getQuery(m_leaderboard);
        if (!query || query->getStatus() == KyLeaderboardManager::KyQuery::kPending) {
            m_text = localize(m_retrievingId);
        } else if (query->getStatus() == KyLeaderboardManager::KyQuery::kFailed) {
            // The wait is over: the board says it cannot be reached, and the
            // helper asks again once the failed query is a minute old.
            m_text = localize(m_unrankedId);
        } else {
            const auto& rows = query->getResults();
            const int32_t place = KyLeaderboardHelper::findPlace(rows, KyLeaderboardHelper::playerId());
            m_text = !rows.empty() && place >= 1 ? fillRank(localize(m_rankedId), place, int32_t(rows.size()))
                                                 : localize(m_unrankedId);
        }
    }
    // getText may run again with nothing changed; comparing with the last logged text keeps
    // repeats out of the log.
    if (m_text != m_lastLogged) {
        m_lastLogged = m_text;
        kyLog("KyChallengeRankTextEntity: \"%s\"\n", m_text.c_str());
    }
    return m_text;
}

void KyChallengeRankTextEntity::onUITick(const KyParams& params) {
    KyGameTextBaseEntity::onUITick(params);
    m_helper.refreshQueries();
}
