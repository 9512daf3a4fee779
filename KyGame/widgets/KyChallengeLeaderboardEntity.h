#pragma once
// The best challenge times of the player and his friends on the track of
// the current game configuration (board "VR_" + track): rank, gamer tag and
// time per line, best rank first, at most "RowCount" lines (none when it is below 1). When
// the player's row lies past the last line it takes that line. The player's
// own row is tinted by "HighlightTint". While the board is being fetched,
// after a failure or for an empty board a status text shows instead. Each
// change of what it shows is logged once. Main thread only.
#include "KyChallengeTableBaseEntity.h"
#include "KyLeaderboardHelper.h"

class KyChallengeLeaderboardEntity : public KyChallengeTableBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChallengeLeaderboardEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Ticks the transition with the frame time (0 when absent) and asks
    // failed boards again.
    void onUITick(const KyParams& params);
    void drawRows(float alpha) override;
    // Draws a query's state: status 0 pending, 1 done (with `rows`, shown in
    // rank order, equal ranks as given), 2 failed. The drawn rows index the
    // rows in that order.
    void drawResult(int32_t status, const std::vector<KyLeaderboardManager::Row>& rows, float alpha);

    // The rows shown, as indices into `rows`: the first `rowCount`, with the
    // player's row swapped onto the last line when it lies past it.
    static std::vector<int32_t> buildRowOrder(const std::vector<KyLeaderboardManager::Row>& rows, int32_t rowCount,
                                              const std::string& playerId);

    const std::string& getLeaderboardName() const { return m_leaderboard; }
    KyLeaderboardHelper& getHelper() { return m_helper; }

private:
    void logShown();

    std::string m_leaderboard;
    KyLeaderboardHelper m_helper;
    std::vector<int32_t> m_order;
    std::string m_lastLogged;
};
