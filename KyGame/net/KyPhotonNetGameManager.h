#pragma once
// The net-game manager's back end on the load-balancing client. Every begin
// operation is a chain of steps: the region from the web service (asked once
// per run), the client, authentication and the connect through the name
// server, then a room created, joined by name or joined where a friend
// plays; or, for the search, the lobby's room list and the friends' rooms,
// then a disconnect. Each step that waits for the client keeps its
// continuation in a slot of its own, which the matching client callback runs
// once and empties. While a match is played the room's other players are
// mirrored as peers, messages go as events of their code and arriving events
// reach the manager's listeners.
//
// Entering Idle deletes the client, empties every slot and starts a new
// generation: a region answer that arrives for an abandoned flow only stores
// the region. The client is serviced from the tick, so every callback runs on
// the main thread in the phase "Network".
#include "Client.h"
#include "KyNetGameManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KyHttpRequest;

class KyPhotonNetGameManager : public KySystemComponentT<KyPhotonNetGameManager, KyNetGameManager>,
                               public ExitGames::LoadBalancing::Listener {
public:
    static constexpr const char* kComponentName = "KyPhotonNetGameManager";
    static constexpr const char* kRegionPath = "/misc/get_photon_region";

    // Where the servers are; the program fills them from its settings.
    struct Settings {
        std::string nameServerHost;
        std::string applicationId;
        // Scheme, host and port of the web service, without a trailing '/'.
        std::string webServiceHost;
    };

    KyPhotonNetGameManager();
    ~KyPhotonNetGameManager() override;

    bool init() override;
    void release() override;
    void resetInstance() override;

    void setSettings(const Settings& settings) { m_settings = settings; }
    const Settings& getSettings() const { return m_settings; }

    bool isAvailable() override { return true; }
    bool isJoinInProgressSupported() override { return true; }
    bool areInvitationsSupported() override { return false; }
    int32_t getPeerCount() override { return int32_t(m_peers.size()); }
    Peer* getPeer(int32_t index) override { return m_peers[size_t(index)].get(); }
    void sendMessage(Peer** peers, int32_t peerCount, uint8_t code, const void* data, int32_t size,
                     bool reliable) override;
    void tick(float dt) override;
    void serviceConnection() override;
    void suspend() override;
    void showInvitationUi() override {}

    // The string id shown for a status or error code.
    const char* getErrorId(int code) const;
    const std::string& getRegion() const { return m_region; }
    ExitGames::LoadBalancing::Client* getClient() const { return m_client.get(); }
    int32_t getLocalPlayerNumber() const { return m_localPlayerNumber; }
    bool isRegionRequestPending() const { return m_regionRequest != nullptr; }

    // ExitGames::LoadBalancing::Listener
    void onLogLine(int, const ExitGames::Common::JString&) override {}
    void onConnectionError(int errorCode) override { onClientReportedError(errorCode); }
    void onClientError(int errorCode) override { onClientReportedError(errorCode); }
    void onWarning(int) override {}
    void onServerError(int errorCode) override { onClientReportedError(errorCode); }
    void onPlayerJoined(int, const ExitGames::Common::JVector<int>&, const ExitGames::LoadBalancing::Player*) override {}
    void onPlayerLeft(int, bool) override {}
    void onCustomEvent(int playerNumber, ExitGames::Common::nByte eventCode,
                       const ExitGames::Common::Object& eventContent) override;
    void onConnectResult(int errorCode, const ExitGames::Common::JString& errorString) override;
    void onDisconnectResult() override;
    void onCreateRoomResult(int localPlayerNumber, const ExitGames::Common::Hashtable& roomProperties,
                            const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                            const ExitGames::Common::JString& errorString) override;
    void onJoinOrCreateRoomResult(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int,
                                  const ExitGames::Common::JString&) override {}
    void onJoinRoomResult(int localPlayerNumber, const ExitGames::Common::Hashtable& roomProperties,
                          const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                          const ExitGames::Common::JString& errorString) override;
    void onJoinRandomRoomResult(int localPlayerNumber, const ExitGames::Common::Hashtable& roomProperties,
                                const ExitGames::Common::Hashtable& playerProperties, int errorCode,
                                const ExitGames::Common::JString& errorString) override;
    void onLeaveRoomResult(int, const ExitGames::Common::JString&) override {}
    void onJoinLobbyResult() override {}
    void onLeaveLobbyResult() override {}
    void onFindFriendsResult() override;
    void onRoomListChanged() override;
    void onRegionListReceived(const ExitGames::Common::JVector<ExitGames::Common::JString>& regions,
                              const ExitGames::Common::JVector<ExitGames::Common::JString>& regionServers) override;

protected:
    using Step = std::function<void(bool ok, int errorCode)>;

    // The client of a flow; tests give one over a peer of their own.
    virtual std::unique_ptr<ExitGames::LoadBalancing::Client> makeClient(const ExitGames::Common::JString& applicationId,
                                                                         const ExitGames::Common::JString& version);
    // The values the connect authenticates with; here at once, the defaults.
    virtual void requestAuthenticationValues(
        const std::function<void(bool ok, const ExitGames::LoadBalancing::AuthenticationValues& values)>& next);

    void onIdleEnter() override;
    void onPlayExit() override;
    void onPlayTick(float dt) override;
    void beginCreateMatch() override;
    void beginAcceptInvitation() override { reportMatchFailure(); }
    void beginLeave() override;
    bool hasLaunchInvitation() override { return false; }
    void beginAcceptLaunchInvitation() override {}
    void beginRoomSearch() override;
    void beginJoinMatch(const std::string& matchId) override;
    void beginJoinFriend(const std::string& userId) override;

private:
    void createClient();
    void lookUpRegion(std::function<void(bool found)> next);
    void finishRegionRequest();
    void authenticateAndConnect(Step next);
    void plainConnect(Step next);
    void finishConnected(bool ok, int errorCode);
    // The region, the client and the connect of create and both joins; a
    // failure shows its reason and reports the match failed.
    void connectForMatch(std::function<void()> inMaster);
    void createRoom();
    void joinRoom(const std::string& matchId);
    void findFriend(const std::string& userId);
    void joinFoundFriend();
    void searchFriends();
    void buildMatchList();
    void disconnect(std::function<void()> next);
    void onClientReportedError(int code);
    void fillPeer(Peer& peer, const ExitGames::LoadBalancing::Player& player) const;
    void deletePeers();
    void clearSlots();
    std::string authTypeDotId(const std::string& id) const;

    Settings m_settings;
    std::string m_nameServerAddress;
    std::string m_region;
    KyHttpRequest* m_regionRequest = nullptr;
    std::unique_ptr<ExitGames::LoadBalancing::Client> m_client;
    std::function<void(bool found)> m_regionNext;
    uint32_t m_regionGeneration = 0;
    Step m_connectNext;
    std::function<void()> m_disconnectNext;
    Step m_joinRoomNext;
    Step m_createRoomNext;
    std::function<void()> m_findFriendsNext;
    std::function<void()> m_roomListNext;
    int32_t m_localPlayerNumber = 0;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::map<int, std::string> m_errorIds;
    // Bumped on every entry into Idle.
    uint32_t m_generation = 0;
};
