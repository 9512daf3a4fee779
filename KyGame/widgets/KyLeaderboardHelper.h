#pragma once
// A widget's cache of leaderboard queries by board name, one reference held
// on each. A failed query is asked again once it is 60 s old; one that came
// back stays for the widget's life. Signing out drops every query. Main
// thread only.
#include "KyGameServicesManager.h"
#include "KyLeaderboardManager.h"

#include <map>
#include <string>
#include <vector>

class KyLeaderboardHelper final : public KyGameServicesManager::KyListener {
public:
    KyLeaderboardHelper();
    ~KyLeaderboardHelper() override;
    KyLeaderboardHelper(const KyLeaderboardHelper&) = delete;
    KyLeaderboardHelper& operator=(const KyLeaderboardHelper&) = delete;

    // The query held under `name`; a new one from the leaderboard manager
    // when none is held. Null without a leaderboard manager.
    KyLeaderboardManager::KyQuery* getQuery(const std::string& name);
    // Replaces every held query that failed and is expired by a new one.
    void refreshQueries();
    void releaseQueries();

    void onSignIn() override {}
    void onSignOut() override {}
    void onNotify() override { releaseQueries(); }

    size_t getQueryCount() const { return m_queries.size(); }

    // The signed-in player's id; empty without game services.
    static std::string playerId();
    // The rank of the last row with the player's id, 0 when there is none.
    static int32_t findPlace(const std::vector<KyLeaderboardManager::Row>& rows, const std::string& playerId);

private:
    std::map<std::string, KyLeaderboardManager::KyQuery*> m_queries;
    bool m_listening = false;
};
