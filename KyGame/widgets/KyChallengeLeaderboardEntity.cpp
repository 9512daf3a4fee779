/*
 * Draws the rows of the current track's leaderboard query as table lines, or a status text in
 * their place. A draw goes from drawRows, which looks the board up through the helper, to
 * drawResult, which sorts a copy of the rows, lets buildRowOrder pick the ones that fit and hands
 * them to the base's drawLine. What was drawn stays in the base's m_drawnRows and m_drawnInfo,
 * from which logShown builds its message. The tick advances the transition and has the helper
 * refresh its queries.
 */
#include "KyChallengeLeaderboardEntity.h"

#include "KyGameConfig.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <utility>

const KyTypeRecord KyChallengeLeaderboardEntity::kTypeRecord{"KyChallengeLeaderboardEntity",
                                                             &KyChallengeTableBaseEntity::kTypeRecord};

KyChallengeLeaderboardEntity::KyChallengeLeaderboardEntity() : KyChallengeTableBaseEntity(true) {
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
}

void KyChallengeLeaderboardEntity::onUITick(const KyParams& params) {
    m_transition->tick(KyParams::KyAccessor(params).getFloat());
    m_helper.refreshQueries();
}

std::vector<int32_t> KyChallengeLeaderboardEntity::buildRowOrder(const std::vector<KyLeaderboardManager::Row>& rows,
                                                                 int32_t rowCount, const std::string& playerId) {
    std::vector<int32_t> order;
    // Also keeps the index rowCount - 1 below from going negative.
    if (rowCount < 1) return order;
    const int32_t n = int32_t(rows.size());
    for (int32_t i = 0; i < n; ++i) order.push_back(i);
    // Only a table with too few lines needs the swap. With 5 rows, rowCount 3 and the player at
    // index 4, the order 0 1 2 3 4 becomes 0 1 4 3 2 and is cut to 0 1 4. A player at index 2 or
    // lower already fits and stays where he is.
    if (rowCount < n) {
        for (int32_t i = 0; i < n; ++i) {
            if (rows[size_t(i)].gamerId != playerId) continue;
            if (i >= rowCount) std::swap(order[size_t(rowCount - 1)], order[size_t(i)]);
            break;
        }
        order.resize(size_t(rowCount));
    }
    return order;
}

void KyChallengeLeaderboardEntity::drawRows(float alpha) {
    beginDraw();
    const std::string& track = KyGameConfig::current().trackName;
    if (track.empty()) return;
    m_leaderboard = "VR_" + track;
    const KyLeaderboardManager::KyQuery* query = m_helper.getQuery(m_leaderboard);
    static const std::vector<KyLeaderboardManager::Row> kNoRows;
    // A null query is shown like a failed one; kNoRows gives the reference parameter something to
    // bind to.
    if (query) drawResult(query->getStatus(), query->getResults(), alpha);
    else drawResult(KyLeaderboardManager::KyQuery::kFailed, kNoRows, alpha);
}

void KyChallengeLeaderboardEntity::drawResult(int32_t status, const std::vector<KyLeaderboardManager::Row>& rows,
                                              float alpha) {
    beginDraw();
    KyUIDrawParams params;
    getUIDrawParams(this, params);
    if (status == KyLeaderboardManager::KyQuery::kPending) {
        drawLocalizedText(params, "Leaderboard_Enumerating", m_info, alpha);
    } else if (status == KyLeaderboardManager::KyQuery::kFailed) {
        drawLocalizedText(params, "Leaderboard_NotConnected", m_info, alpha);
    } else if (status == KyLeaderboardManager::KyQuery::kDone && rows.empty()) {
        drawLocalizedText(params, "Leaderboard_NoScores", m_info, alpha);
    } else if (status == KyLeaderboardManager::KyQuery::kDone) {
        // The service lists the player and his friends in no particular
        // order; the table reads best first.
        std::vector<KyLeaderboardManager::Row> ranked = rows;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const KyLeaderboardManager::Row& a, const KyLeaderboardManager::Row& b) {
                             return a.rank < b.rank;
                         });
        const std::string player = KyLeaderboardHelper::playerId();
        // These indices, and KyDrawnRow::row below, refer to the ranked copy and not to the rows
        // passed in.
        m_order = buildRowOrder(ranked, m_rowCount, player);
        for (size_t j = 0; j < m_order.size(); ++j) {
            const KyLeaderboardManager::Row& r = ranked[size_t(m_order[j])];
            KyDrawnRow line;
            line.row = m_order[j];
            line.own = r.gamerId == player;
            line.rank = std::to_string(r.rank);
            line.gamerTag = r.gamerTag;
            line.score = formatTime(r.value);
            drawLine(params, int32_t(j), std::move(line), alpha);
        }
    }
    logShown();
}

void KyChallengeLeaderboardEntity::logShown() {
    std::string shown = m_drawnInfo;
    if (shown.empty() && !m_drawnRows.empty()) {
        shown = std::to_string(m_drawnRows.size()) + " rows";
        for (const KyDrawnRow& row : m_drawnRows)
            if (row.own) shown += ", the player's " + row.rank + " " + row.score + " highlighted";
    }
    // An empty message leaves m_lastLogged alone, so a blank draw between two equal states does
    // not log the second one again.
    if (shown.empty() || shown == m_lastLogged) return;
    m_lastLogged = shown;
    kyLog("KyChallengeLeaderboardEntity: %s: %s\n", m_leaderboard.c_str(), shown.c_str());
}
