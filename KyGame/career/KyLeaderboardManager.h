#pragma once
// Leaderboards of times on the maker's web service: the player's times are
// submitted to named boards ("/leaderboards/submit") and the ranks of the
// player and his friends on a board are retrieved ("/leaderboards/retrieve").
// One retrieval runs at a time; callers asking for the same board within
// 60 s share one query. A time t goes out as -round(t * 1000) (negative
// milliseconds, larger is better) and a received value v reads as
// v * -0.001 s. A game-services listener: signing out ages every query.
// Main thread only.
#include "KyGameServicesManager.h"
#include "KyRefObj.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class KyHttpRequest;

class KyLeaderboardManager final : public KySystemComponentT<KyLeaderboardManager>,
                                   public KyGameServicesManager::KyListener {
public:
    static constexpr const char* kComponentName = "KyLeaderboardManager";
    static constexpr const char* kSubmitPath = "/leaderboards/submit";
    static constexpr const char* kRetrievePath = "/leaderboards/retrieve";
    // A query this old is no longer shared, and is dropped once only the
    // manager holds it.
    static constexpr float kMaxAge = 60.0f;

    struct Row {
        int32_t rank = 0;  // on the whole board, as the service gives it
        float value = 0.0f;  // s
        std::string gamerTag, gamerId;
    };

    // A shared result; the caller of createQuery holds one reference and
    // drops it (removeRef) when it no longer reads the query.
    class KyQuery final : public KyRefObj {
    public:
        enum Status : int32_t { kPending = 0, kDone = 1, kFailed = 2 };
        explicit KyQuery(const std::string& leaderboard) : m_leaderboard(leaderboard) {}
        int32_t getStatus() const { return m_status; }
        const std::vector<Row>& getResults() const { return m_rows; }
        const std::string& getLeaderboard() const { return m_leaderboard; }
        float getAge() const { return m_age; }
        bool isExpired() const { return m_age >= kMaxAge; }

    private:
        friend class KyLeaderboardManager;
        std::string m_leaderboard;
        int32_t m_status = kPending;
        float m_age = 0.0f;
        std::vector<Row> m_rows;
    };

    // Listens to the game services and ticks in "Network"; true.
    bool init();
    // Stops listening and ticking and drops every query it holds.
    void release() override;

    // Nothing for an empty name or while signed out; otherwise sends the time
    // (fire and forget) and ages the board's queries so later readers ask
    // afresh.
    void submitScore(const std::string& leaderboard, float seconds);
    // The first queued query of that exact name, pending or done and younger
    // than 60 s, with one more reference; else a new pending one. Never null.
    KyQuery* createQuery(const std::string& leaderboard);
    // Ages the queries by `realSeconds`, drops at most one expired query
    // nobody else holds, finishes the retrieval in flight and starts the next.
    void tick(float realSeconds);

    void onSignOut() override;

    // The retrieve answer read into rows: each element's "AuthID" deciphered
    // and named after the player or one of his friends ("Rank" and "Value"
    // read as numbers); other elements are skipped. False when the text is
    // not a JSON array.
    static bool readRetrieveAnswer(const std::string& text, const KyGameServicesManager& services,
                                   std::vector<Row>& rows);
    // -round_half_away(seconds * 1000); false for a time that has no such
    // value (not finite, or beyond 64 bits).
    static bool encodeTime(float seconds, int64_t& out);
    static float decodeValue(int64_t value) { return float(double(value) * -0.001); }

    const std::deque<KyQuery*>& getQueue() const { return m_queue; }
    const KyQuery* getActiveQuery() const { return m_active; }
    // A retrieval's transfer is still under way.
    bool isTransferPending() const;

private:
    void onNetworkTick(float dt);
    void finishRetrieval();
    void startRetrieval();

    std::deque<KyQuery*> m_queue;  // one reference each, oldest first
    KyQuery* m_active = nullptr;   // one reference more while its retrieval runs
    KyHttpRequest* m_request = nullptr;
    bool m_listening = false;
};
