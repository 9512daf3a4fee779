#pragma once
// The online-match service, a component of the game list. It keeps what is
// the same for every back end: the match state machine "NetGameManager"
// (Idle, CreateMatch, AcceptInvitation, AcceptLaunchInvitation, RoomSearch,
// JoinMatch, Play, Leave), the wait boxes of its waiting states and the error
// box, the listeners and the fan-out of match events and messages to them,
// the toast shown when a player leaves, the network clock, the local peer id
// and the matches found by the last search. The one back end derives from it
// and does the connecting, the rooms, the peers and the sending.
//
// Requests only pulse a condition; the machine moves at the next tick's
// evaluation, and a report made inside an enter or exit acts one tick later.
// A back end ends every begin operation with a report. Main thread only; the
// tick runs in the phase "Network".
#include "KyFSM.h"
#include "KyGameServicesManager.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyNetGameManager : public KySystemComponent, public KyGameServicesManager::KyListener {
public:
    struct Match {
        int32_t playerCount = 0;
        int32_t maxPlayers = 0;
        bool isPrivate = false;
        int32_t difficulty = 0;
        // Platform user ids of the local player's friends in the match.
        std::vector<std::string> friends;
    };

    // One remote player of the current match; the back end owns it.
    struct Peer {
        std::string id;
        std::string platform;
        std::string authType;
        std::string gamerId;
        std::string name;
        uint8_t inLobby = 0;
        uint8_t admitted = 0;
        uint8_t clockSynchronised = 0;
        int32_t latency = 0;
        int32_t clockOffset = 0;
        int32_t actorNumber = 0;
    };

    // Every operation does nothing unless overridden. A listener removes
    // itself before it is destroyed.
    class KyListener {
    public:
        virtual ~KyListener() = default;
        virtual void onMatchConnected() {}
        virtual void onMatchEnded() {}
        // data may be null with size 0.
        virtual void onMessage(Peer* peer, uint8_t code, const void* data, int32_t size) {
            (void)peer, (void)code, (void)data, (void)size;
        }
        virtual void onPeerJoined(Peer* peer) { (void)peer; }
        // Before the record is deleted.
        virtual void onPeerLeft(Peer* peer) { (void)peer; }
        virtual void onMatchListChanged() {}
    };

    static constexpr const char* kToastType = "KyNetGameToast";
    static constexpr const char* kInvitationToastType = "KyNetGameToastInvitation";
    static constexpr const char* kToastProject = "Screens/NetGame_Toast";
    static constexpr const char* kInvitationToastProject = "Screens/NetGame_ToastInvitation";

    static KyNetGameManager* instance() { return s_instance; }

    ~KyNetGameManager() override;
    void resetInstance() override { s_instance = nullptr; }
    // Builds and begins the state machine (Idle entered), registers the tick
    // under "Network", listens to the game services and registers both toast
    // types. True.
    virtual bool init();
    // Unregisters the tick and the listener and ends the state machine.
    void release() override;

    virtual bool isAvailable() = 0;
    virtual bool isJoinInProgressSupported() = 0;
    virtual bool areInvitationsSupported() = 0;
    virtual int32_t getPeerCount() = 0;
    // index below getPeerCount().
    virtual Peer* getPeer(int32_t index) = 0;
    virtual void sendMessage(Peer** peers, int32_t peerCount, uint8_t code, const void* data, int32_t size,
                             bool reliable) = 0;
    virtual void tick(float dt);
    // Sends and reads what waits on the connection without handing out any
    // message (those wait for the next tick): called again between passes,
    // right after a frame is drawn, so that a long frame holds the link's
    // acknowledgements no longer than it must.
    virtual void serviceConnection() {}

    // Requests.
    void createMatch();
    void joinMatch(const std::string& matchId);
    void refreshMatchList();
    void leaveMatch();
    void acceptInvitation();
    void acceptLaunchInvitation();
    bool hasPendingLaunchInvitation();

    // The first peer whose id is exactly `id`, else null.
    Peer* findPeer(const std::string& id);
    void addListener(KyListener* listener);
    // Removes every occurrence.
    void removeListener(KyListener* listener);

    // Reports of the back end.
    void reportMatchConnected(const std::string& localPeerId);
    void reportMatchFailure();
    void reportMatchEnded();
    void reportError();
    void reportRoomSearchFinished();
    // The error box with the string id as its body; no state closes it.
    virtual void showError(const char* stringId);
    void notifyMessage(Peer* peer, uint8_t code, const void* data, int32_t size);
    void notifyPeerJoined(Peer* peer);
    // The listeners, then the peer-left toast.
    void notifyPeerLeft(Peer* peer);

    // The CreateMatch wait box's answer (its cancel button).
    void onWaitBoxResult(const std::string& result);

    // KyGameServicesManager::KyListener
    void onSignOut() override;

    const KyFSM& getStateMachine() const { return m_fsm; }
    const char* getStateName() const;
    int32_t getNetworkTime() const { return m_networkTime; }
    int32_t getMatchStartTime() const { return m_matchStartTime; }
    void setMatchStartTime(int32_t time) { m_matchStartTime = time; }
    bool isDisconnected() const { return m_disconnected; }
    bool isPlaying() const { return m_playing; }
    const std::string& getLocalPeerId() const { return m_localPeerId; }
    bool hasNewInvitation() const { return m_hasNewInvitation; }
    const std::map<std::string, Match>& getMatchList() const { return m_matchList; }
    int32_t getPopupId() const { return m_popupId; }

protected:
    KyNetGameManager();

    virtual void onIdleEnter();
    virtual void onIdleExit();
    virtual void onPlayEnter();
    virtual void onPlayExit();
    virtual void onPlayTick(float dt) { (void)dt; }
    virtual void beginCreateMatch() = 0;
    virtual void beginAcceptInvitation() = 0;
    virtual void beginLeave() = 0;
    virtual bool hasLaunchInvitation() = 0;
    virtual void beginAcceptLaunchInvitation() = 0;
    virtual void beginRoomSearch() = 0;
    virtual void beginJoinMatch(const std::string& matchId) = 0;
    virtual void beginJoinFriend(const std::string& userId) = 0;

public:
    virtual void suspend() = 0;
    virtual void showInvitationUi() = 0;

protected:
    std::map<std::string, Match> m_matchList;
    bool m_hasNewInvitation = false;

    inline static KyNetGameManager* s_instance = nullptr;

private:
    void addWaitState(const char* name, const char* boxType, const char* heading, const char* body, bool cancellable,
                      bool autoMatchStatus, void (KyNetGameManager::*begin)());
    void openWaitBox(const char* boxType, const char* heading, const char* body, bool cancellable);
    void closeWaitBox();
    void beginJoin();
    void tellListeners(void (KyListener::*call)());

    KyFSM m_fsm;
    int32_t m_popupId = 0;
    double m_playStartTime = 0.0;
    int32_t m_networkTime = 0;
    int32_t m_matchStartTime = 0;
    std::vector<KyListener*> m_listeners;
    bool m_disconnected = false;
    bool m_playing = false;
    std::string m_localPeerId;
    bool m_launchInvitationTaken = false;
    std::string m_roomToJoin;
    std::string m_friendToJoin;
    bool m_began = false;
};
