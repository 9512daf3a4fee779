#pragma once
// "Network": one online match, from the first waiting room through any
// number of races, each followed by a rematch and a new waiting room, until
// the player leaves or is disconnected; its tick then returns "FrontEnd".
//
// There is no host. Every player runs the same machine "NetGameMode" over
// the same exchanged messages and takes each decision by the same rule.
// Every message goes unreliably; a state that needs answers asks again every
// 0.25 s (clock samples every 0.5 s) and every handler is idempotent.
// Requests (codes 1, 3, 5, 7, 9 and 11) are answered in every state and
// from any sender; answers are kept only for admitted peers. Nothing is read
// while a level loads.
//
// The waiting room admits every peer heard from while its 10 s vote timer
// runs (held while the player waits for a race under way to end), then only
// the peers an admitted peer already lists, and agrees once every admitted
// peer has closed its voting and lists exactly the same players. Synchronize
// (at least 3 s) agrees on the race number, the seeds and the difficulty by
// the largest value; Configure picks the track from the sorted votes with
// the race's shared random number. LoadLevel writes "GameData" (the grid
// sorted by id hash and rotated by the race counter), loads the course a
// slice at a time behind the loading screen and starts the race game.
// A course that is missing ends the match with the error box.
//
// Clocks: TimeSync takes five samples a peer and filters them around the
// median (filterClockSamples); StartMatch proposes now + 2 s and every
// player starts at the largest proposal converted into its own clock.
// Main thread only: the mode ticks in "GameMode", messages arrive from the
// net-game manager's tick in "Network".
#include "KyColor.h"
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyGameMode.h"
#include "KyNetGameManager.h"
#include "KyRand.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KyBaseGame;
class KyHumanDriverReplicator;
class KyJsonContainer;
class KyLevelLoader;
class KyPauseMenu;
class KyProject;

class KyNetGameMode final : public KyGameMode, public KyNetGameManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kResendSeconds = 0.25f;
    static constexpr float kTimeSyncResendSeconds = 0.5f;
    static constexpr float kRematchSeconds = 5.0f;
    static constexpr int32_t kStartDelayMs = 2000;
    static constexpr size_t kClockSamples = 5;
    static constexpr float kVoteSeconds = 10.0f;
    static constexpr float kSynchronizeSeconds = 3.0f;
    static constexpr size_t kMaxVotes = 8;
    static constexpr size_t kMaxWaitingRoomRequests = 8;
    static constexpr const char* kFirstLobbyScreen = "Screens/NetGame_WaitingRoomFirst";
    static constexpr const char* kLobbyScreen = "Screens/NetGame_WaitingRoom";
    // The waiting rooms' backdrop: a day sky over the open water.
    static constexpr const char* kLobbySky = "Backdrops/NetGame_WaitingRoom";
    static constexpr const char* kPauseScreen = "Screens/PauseNetGame";

    struct ClockSample {
        uint32_t sent = 0;      // local network time in the request, echoed
        uint32_t remote = 0;    // the responder's network time
        uint32_t received = 0;  // local network time when the answer came
    };

    // What the clock filter made of one peer's samples.
    struct ClockEstimate {
        uint32_t median = 0;     // half round trip of the middle sample
        uint32_t deviation = 0;  // truncated root mean square around it
        int32_t kept = 0;        // samples within the deviation
        int32_t latency = 0;     // ms, one way
        int32_t offset = 0;      // ms, the peer's clock minus ours
    };

    struct PeerInfo {
        bool synchronized = false;
        uint32_t raceNumber = 0;
        uint32_t reserved = 0;
        uint32_t matchSeed = 0;
        uint32_t raceSeed = 0;
        int32_t difficulty = 0;
        bool configured = false;
        int32_t vote = -1;
        int32_t chosenTrack = -1;
        std::string boatName, driverName, decalName;
        int32_t decalNumber = 0;
        KyColor colors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
        int32_t gameState = 0;
        float timeInGame = 0.0f;
        bool votingClosed = false;
        std::set<uint32_t> knownPeers;
        bool loaded = false;
        std::vector<ClockSample> clockSamples;
        int32_t startTime = 0;  // local network clock; 0 none
        int32_t points = 0;

        // The per-race fields back to their start.
        void resetForRace();
    };

    // Called once a race's "GameData" and lap count are written and before
    // they are logged and loaded: the program's launch options (laps, an
    // autopilot in the player's boat) apply here. Every player must prepare
    // alike, or they race different races.
    using RacePreparation = std::function<void(int32_t& lapCount, KyJsonContainer& gameData)>;
    static void setRacePreparation(RacePreparation prepare);

    KyNetGameMode();
    ~KyNetGameMode() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    void onMessage(KyNetGameManager::Peer* peer, uint8_t code, const void* data, int32_t size) override;
    void onPeerLeft(KyNetGameManager::Peer* peer) override;

    // Samples with a negative round trip are never kept, so they do not
    // count here. False for an empty list.
    static bool filterClockSamples(const std::vector<ClockSample>& samples, ClockEstimate& out);
    // The status string id of a game state (held to 0..4).
    static const char* getNetGameStatusText(int32_t gameState);
    // The mean of the difficulties 0..2 among `values` (others skipped),
    // rounded half away from zero; 1 when there is none.
    static int32_t averageDifficulty(const std::vector<int32_t>& values);
    // The vote slot from the votes in 0..n-1 (others skipped; at most the
    // first kMaxVotes count) and the pick number in [0, 1): the sorted
    // votes' entry at trunc(k x pick), or trunc(n x pick) with no vote.
    static int32_t chooseSlot(const std::vector<int32_t>& votes, int32_t n, float pick);
    // Whole seconds as "%d:%02d" (minutes, seconds), truncated to ms first.
    static std::string formatTimer(float seconds);
    // The starting order: the ids sorted by their 64-bit FNV-1a hash, then
    // rotated so that entry i is the sorted entry (raceCounter + i) mod n.
    static std::vector<std::string> gridOrder(std::vector<std::string> ids, int32_t raceCounter);
    // The "Tracks" rows (row 0 the header) with a non-empty "Net Game" cell,
    // as track indices (data row - 1), shuffled by a generator seeded with
    // the match seed.
    static std::vector<int32_t> shuffleNetTracks(const KyJsonContainer& tracks, uint32_t matchSeed);

    PeerInfo* findPeerInfo(const std::string& peerId);
    const std::map<std::string, std::unique_ptr<PeerInfo>>& getPeerInfos() const { return m_peerInfos; }
    const std::set<std::string>& getHeardFrom() const { return m_heardFrom; }
    const KyFSM& getStateMachine() const { return m_fsm; }
    const char* getStateName() const;
    const KyEventMap& getEventMap() const { return m_events; }
    const KyPauseMenu* getPauseMenu() const { return m_pauseMenu.get(); }
    uint32_t getMatchSeed() const { return m_matchSeed; }
    int32_t getGameState() const { return m_gameState; }
    int32_t getVote() const { return m_vote; }
    int32_t getChosenTrack() const { return m_chosenTrack; }
    int32_t getDifficulty() const { return m_difficulty; }
    int32_t computeDifficulty() const;
    int32_t chooseTrack() const;
    uint32_t getRaceSeed() const { return m_raceSeed; }
    float getPickNumber() const { return m_pickNumber; }
    float getVoteTimer() const { return m_voteTimer; }
    bool isVotingClosed() const { return m_votingClosed; }
    bool isFirstWaitingRoom() const { return m_firstWaitingRoom; }
    // The match's race counter: 0 at the start, one more per level load,
    // agreed in Synchronize (kept with the game utilities too).
    int32_t getRaceCounter() const { return m_raceCounter; }
    // The match's shuffled net-game tracks (track indices).
    const std::vector<int32_t>& getNetTracks() const { return m_netTracks; }
    // The track of vote slot s: entry (s + n x race counter) mod length.
    int32_t getTrackVoteChoice(int32_t slot) const;
    int32_t getPoints() const { return m_points; }
    KyBaseGame* getRaceGame() const { return m_raceGame.get(); }
    // Races of this match whose every racer has finished (or is out); each
    // logs its places and times once as "net game: race N results: ...".
    int32_t getRacesFinished() const { return m_racesFinished; }
    // "1. Name 0:41.234, 2. Name DNF": every racer by place, each time in
    // ms as the finished player's machine sent it (a float of seconds).
    static std::string formatResults(const KyBaseGame& game);
    KyProject* getLevel() const { return m_level; }
    KyProject* getLobbyScreen() const { return m_lobbyScreen; }
    // The last text shown by a font macro of this mode (empty before any).
    std::string getMacroText(const char* name) const;
    bool isLoaded() const { return m_loaded; }
    bool isInLobby() const { return m_inLobby; }
    bool willAcceptInvitationOnExit() const { return m_acceptInvitationOnExit; }
    int32_t getWaitPopupId() const { return m_waitPopupId; }
    // The rematch countdown as last shown ("%d:%02d").
    const std::string& getTimerText() const { return m_timerText; }

    // End-of-match clean-up: the race and its level go, every per-race field
    // of the mode and its peers is cleared, every condition too.
    void endMatch();
    void resetPeerStates();

private:
    void buildStates();
    void setConditions();
    void leave();
    void answer(KyNetGameManager::Peer* peer, const class KyNetGameMsg& msg);
    void answerSignal(KyNetGameManager::Peer* peer, uint8_t code);
    // Counts the resend timer down by the real frame step.
    bool resendDue(float dt, float interval);
    void raiseHold();
    void lowerHold();
    void openWaitBox(const char* heading, const char* body);
    void closeWaitBox();
    void showMessageBox(const char* heading, const char* body);
    void fadeOut();

    void waitingRoomEnter();
    void waitingRoomExit();
    void waitingRoomTick(float dt);
    void admitPeer(const std::string& id);
    void admitKnownPeers();
    bool agreementHolds() const;
    void updateTimerMacros();
    void updateDifficultyMacros();
    void updateSelectedTrackMacro();
    void updateLobbyTable();
    void loadScreen(const char* name);
    void releaseLobbyScreen();
    void synchronizeEnter();
    void synchronizeTick(float dt);
    void synchronizeExit();
    void configureEnter();
    void configureTick(float dt);
    void buildGameData();
    void loadLevelEnter();
    void loadLevelTick(float dt);
    void loadLevelExit();
    void releaseLevel();
    void setRaceCounter(int32_t counter);
    void showTextMacro(const char* name, const std::string& text);
    void showImageMacro(const char* name, const std::string& texture);
    void waitForOthersTick(float dt);
    void timeSyncEnter();
    void timeSyncTick(float dt);
    void startMatchEnter();
    void startMatchTick(float dt);
    // "MatchStarted" once every peer has proposed and the network time has
    // reached the largest proposal.
    void checkStart();
    void runEnter();
    void raceTick(float dt);
    void rematchEnter();
    void rematchTick(float dt);
    void logResultsOnce();
    void onTimeSyncResponse(KyNetGameManager::Peer* peer, const void* data, int32_t size);
    void onStartMatch(KyNetGameManager::Peer* peer, const void* data, int32_t size);

    KyEventMap m_events;
    KyFSM m_fsm;
    KyNetGameManager* m_net = nullptr;  // the manager listened to
    std::unique_ptr<KyPauseMenu> m_pauseMenu;
    KyProject* m_lobbyScreen = nullptr;
    KyProject* m_lobbySky = nullptr;
    std::unique_ptr<KyLevelLoader> m_loader;
    KyProject* m_level = nullptr;
    std::unique_ptr<KyBaseGame> m_raceGame;
    // The other machines hear of the player's boat through its driver; one
    // an autopilot drives is heard of through this link instead.
    std::unique_ptr<KyHumanDriverReplicator> m_autopilotLink;
    int32_t m_racesFinished = 0;
    bool m_resultsLogged = false;
    int32_t m_loadedRace = 0;  // the race counter of the race loaded
    float m_voteTimer = kVoteSeconds;
    float m_pickNumber = 0.0f;
    int32_t m_shownTrack = -1;
    int32_t m_raceCounter = 0;
    std::vector<int32_t> m_netTracks;
    std::map<std::string, std::string> m_macroTexts;
    std::map<std::string, std::string> m_imageMacros;
    int32_t m_waitPopupId = 0;
    bool m_acceptInvitationOnExit = false;
    bool m_firstWaitingRoom = true;
    bool m_loading = false;
    float m_resendTimer = 0.0f;
    float m_frameStep = 0.0f;       // s of the system clock since the last tick
    double m_lastTickTime = -1.0;
    float m_longestStartFrame = 0.0f;  // s, the longest frame while StartMatch ran
    int32_t m_gameState = 0;
    double m_timeBase = 0.0;
    bool m_inLobby = false;
    bool m_votingClosed = false;
    bool m_loaded = false;
    int32_t m_vote = -1;
    int32_t m_chosenTrack = -1;
    int32_t m_points = 0;
    int32_t m_holds = 0;  // hold count raised by this mode and not yet lowered
    std::map<std::string, std::unique_ptr<PeerInfo>> m_peerInfos;
    std::set<std::string> m_heardFrom;
    uint32_t m_reserved = 0;
    uint32_t m_matchSeed = 0;
    uint32_t m_raceSeed = 0;
    int32_t m_difficulty = 0;
    KyRand m_rand{0};
    std::string m_timerText;
};
