/*
 * Keeps leaderboard queries by board name so that repeated requests share one query, and listens
 * to game services to know when to drop them. getQuery fills the cache, refreshQueries retries
 * failures and releaseQueries gives every reference back.
 */
#include "KyLeaderboardHelper.h"

KyLeaderboardHelper::KyLeaderboardHelper() {
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) {
        services->addListener(this);
        m_listening = true;
    }
}

KyLeaderboardHelper::~KyLeaderboardHelper() {
    if (m_listening)
        if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->removeListener(this);
    releaseQueries();
}

// The cache keeps the reference that came with the new query. Callers should fetch the pointer
// again after refreshQueries or releaseQueries, as both may give that reference up.
KyLeaderboardManager::KyQuery* KyLeaderboardHelper::getQuery(const std::string& name) {
    auto it = m_queries.find(name);
    if (it != m_queries.end()) return it->second;
    KyLeaderboardManager* boards = KyLeaderboardManager::instance();
    if (!boards) return nullptr;
    KyLeaderboardManager::KyQuery* query = boards->createQuery(name);
    m_queries[name] = query;
    return query;
}

void KyLeaderboardHelper::refreshQueries() {
    KyLeaderboardManager* boards = KyLeaderboardManager::instance();
    if (!boards) return;
    for (auto& [name, query] : m_queries) {
        if (!query->isExpired() || query->getStatus() != KyLeaderboardManager::KyQuery::kFailed) continue;
        query->removeRef();
        // Assigning through the binding replaces the map's value in place, so the iteration stays
        // valid.
        query = boards->createQuery(name);
    }
}

void KyLeaderboardHelper::releaseQueries() {
    for (auto& entry : m_queries) entry.second->removeRef();
    m_queries.clear();
}

std::string KyLeaderboardHelper::playerId() {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    return services ? services->getUserId() : std::string();
}

// If the id appears with ranks 4 and then 9, the result is 9.
int32_t KyLeaderboardHelper::findPlace(const std::vector<KyLeaderboardManager::Row>& rows,
                                       const std::string& playerId) {
    int32_t place = 0;
    for (const KyLeaderboardManager::Row& row : rows)
        if (row.gamerId == playerId) place = row.rank;
    return place;
}
