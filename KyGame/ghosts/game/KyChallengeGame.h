#pragma once
// The time challenge on one track: before the start it fetches the track's
// leaderboard ("VR_" + track), downloads the recorded runs of the player and
// of up to three better-placed other players from title storage ("ghost/" +
// track under each gamer id) and races the player's boat against them. A
// new personal best is uploaded as the player's run and submitted to the
// leaderboard; a slower finish is only submitted; a cut-off (dnf) or
// assisted finish neither. The game clock stands still while the board and
// the runs download, with the download toast over the race from the
// leaderboard's request until the start lights are done. No opponents,
// intro or stories. Without the web service's address (an offline set-up)
// the challenge says so in one log line and races without a board or
// ghosts, and stores and submits nothing.
//
// Message boxes have no screen yet: their text is logged and they close at
// once. Main thread only.
#include "KyBaseGame.h"
#include "KyHook.h"
#include "KyLeaderboardManager.h"
#include "KyPauseRequest.h"
#include "KyTitleStorageManager.h"

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

class KyBoatEntity;
class KyGhostBoatEntity;
class KyGhostRecorder;

class KyChallengeGame : public KyBaseGame,
                        public KyTitleStorageManager::LoadCallback,
                        public KyTitleStorageManager::SaveCallback {
public:
    static constexpr int32_t kMaxParticipants = 4;
    static constexpr float kMaxRecordTime = 300.0f;
    static constexpr float kFrameInterval = 1.0f / 15.0f;

    struct Participant {
        std::string gamerId, gamerTag;
        bool pending = true;
        bool failed = false;
        bool hasGhost = false;
        KyGhostBoatEntity* ghost = nullptr;  // one reference
    };

    struct Hooks {
        // The boat entity behind a racer (null when it has none); installed
        // by the layer that makes racers.
        KyHook<KyBoatEntity*(KyRacer& racer)> getBoat{"KyChallengeGame.getBoat"};
    };
    static Hooks& hooks();

    explicit KyChallengeGame(KyProject* level, KyGameConfig* config = nullptr);
    ~KyChallengeGame() override;
    const char* getTypeName() const override { return "KyChallengeGame"; }

    std::string getLeaderboardName() const;
    std::string getGhostFileName() const;
    const std::vector<Participant>& getParticipants() const { return m_participants; }
    const std::string& getErrorText() const { return m_errorText; }
    int32_t getTimeLimit() const { return m_timeLimit; }
    void setTimeLimit(int32_t seconds) { m_timeLimit = seconds; }
    KyGhostRecorder* getRecorder() const { return m_recorder.get(); }
    // The last message box's heading and body.
    const std::string& getMessageHeading() const { return m_messageHeading; }
    const std::string& getMessageBody() const { return m_messageBody; }

    // KyTitleStorageManager callbacks
    void onLoaded(int32_t result, const KyArray<uint8_t>& data, int32_t index) override;
    void onSaved(bool error, int32_t userValue) override;
    // No web service address: no board, no ghosts, nothing stored.
    bool isGhostless() const { return m_ghostless; }

protected:
    void registerHuds(const KyJsonContainer& eventData) override;
    void onEnd() override;
    void onTick(float dt) override;
    bool hasOpponents() const override { return false; }

private:
    KyRacer* findLocalHuman() const;
    void enterGetLeaderboard();
    void tickGetLeaderboard();
    void enterLoadGhosts();
    void enterPreGame();
    void enterGame();
    void tickGame(float dt);
    void enterSaveGhost();
    void submitScore();
    void advanceGhosts(float dt);
    void showMessage(const char* heading, const char* body);
    void releaseGhosts();

    void dropQuery();

    KyLeaderboardManager::KyQuery* m_query = nullptr;  // one reference
    bool m_ghostless = false;
    std::string m_errorText;
    std::vector<Participant> m_participants;
    std::unique_ptr<KyGhostRecorder> m_recorder;
    std::unique_ptr<KyPauseRequest> m_pause;
    int32_t m_timeLimit = 0;
    std::string m_messageHeading, m_messageBody;
    // The message box shown for the player, 0 when none.
    int32_t m_messageBoxId = 0;
};
