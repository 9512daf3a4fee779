#pragma once
// Leaderboards of times, as far as the challenge needs them: queries of a
// board's rows and score submission. This is the local stand-in: every
// board lives in one JSON file ("<save folder>Leaderboards.json": board
// name -> [{"GamerID", "GamerTag", "Value"}]), a value is the submitted
// time as minus milliseconds (higher is better; a player keeps his best),
// and a query is answered on the next "Network" tick. An unfinished query
// of the same board younger than 60 s is shared. A number in the file beyond
// the float range reads as null, so that the file always saves readably.
// Main thread only.
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyLeaderboardManager final : public KySystemComponentT<KyLeaderboardManager> {
public:
    static constexpr const char* kComponentName = "KyLeaderboardManager";

    struct Row {
        int32_t rank = 0;
        float value = 0.0f;  // s
        std::string gamerTag, gamerId;
    };

    class KyQuery {
    public:
        enum Status : int32_t { kPending = 0, kDone = 1, kFailed = 2 };
        explicit KyQuery(const std::string& board) : m_board(board) {}
        int32_t getStatus() const { return m_status; }
        const std::vector<Row>& getResults() const { return m_rows; }
        const std::string& getBoard() const { return m_board; }

    private:
        friend class KyLeaderboardManager;
        std::string m_board;
        int32_t m_status = kPending;
        std::vector<Row> m_rows;
        double m_created = 0.0;
    };

    // file: the boards' file; empty: the file system's save folder's.
    bool init(const std::string& file = std::string());
    void release() override;

    std::shared_ptr<KyQuery> createQuery(const std::string& board);
    // Posts -round(seconds * 1000) for the signed-in player.
    void submitScore(const std::string& board, float seconds);
    // The same for a given player (the stand-in's own entry point).
    void submitScoreFor(const std::string& board, const std::string& gamerId, const std::string& gamerTag,
                        float seconds);
    void tick(float dt);

    // While set, queries fail and submissions are dropped.
    void setOffline(bool offline) { m_offline = offline; }
    const std::string& getFile() const { return m_file; }

private:
    void loadBoards();
    void saveBoards();

    std::string m_file;
    KyJsonContainer m_boards;
    std::vector<std::shared_ptr<KyQuery>> m_queries;
    double m_clock = 0.0;
    bool m_offline = false;
};
