#pragma once
// The load-balancing client: one user carried from the name server (region
// list, first authentication) to a master server of the chosen region (lobby,
// matchmaking) and on to a game server and back. It owns its peer, hears that
// peer's statuses, responses, events and ping results, and tells the
// application everything through one Listener. Every operation runs on the
// thread that calls service; operations return true when the request was
// handed on, and the result arrives later through the listener.
#include <functional>
#include <memory>

#include "AuthenticationValues.h"
#include "FriendInfo.h"
#include "Listener.h"
#include "LobbyStatsRequest.h"
#include "Logger.h"
#include "Peer.h"
#include "PhotonListener.h"
#include "RaiseEventOptions.h"
#include "RoomOptions.h"

namespace ExitGames {
namespace LoadBalancing {

class MutablePlayer;
class MutablePlayerFactory;
class MutableRoom;
class MutableRoomFactory;
class Room;

namespace ClientState {
enum ClientState : int {
    Created = 0,
    Disconnected = 1,
    ConnectingToNameServer = 2,
    ConnectedToNameServer = 3,
    LeavingNameServer = 4,
    ConnectingToMaster = 5,
    ConnectedToMaster = 6,
    AwaitingAuthenticationStep = 7,
    AuthenticatedOnMaster = 8,
    InLobby = 9,
    LeavingMaster = 10,
    ConnectingToGameServer = 11,
    ConnectedToGameServer = 12,
    JoiningRoom = 14,
    InRoom = 15,
    LeavingRoom = 16,
    LeavingGameServer = 18,
    ReturningToMaster = 19,
    ConnectedToMasterFromGameServer = 20,
    AuthenticatedOnMasterFromGameServer = 21,
    Disconnecting = 22,
};
}

namespace JoinType {
enum : Common::nByte { JOIN_RANDOM_ROOM = 252, JOIN_ROOM = 253, JOIN_OR_CREATE_ROOM = 254, CREATE_ROOM = 255 };
}

namespace RegionSelectionMode {
enum : Common::nByte { FIRST = 0, SELECT = 1, PING = 2 };
}

namespace ServerType {
enum : Common::nByte { NAME_SERVER = 0, MASTER_SERVER = 1 };
}

class Client : public Photon::PhotonListener {
public:
    // Makes the client's peer from the client (its listener) and the protocol.
    typedef std::function<Peer*(Photon::PhotonListener& listener, Common::nByte connectionProtocol)> PeerMaker;

    Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
           Common::nByte connectionProtocol = Photon::PhotonPeer::PROTOCOL_UDP, bool autoLobbyStats = false,
           Common::nByte regionSelectionMode = RegionSelectionMode::FIRST);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // PhotonListener
    void onOperationResponse(const Photon::OperationResponse& operationResponse) override;
    void onStatusChanged(int statusCode) override;
    void onEvent(const Photon::EventData& eventData) override;
    void onPingResponse(const Common::JString& address, unsigned int pingMs) override;

    // A bare host (no ':') gets the default port: the name server's is the
    // protocol's default + 3 (5058 UDP, 4533 TCP), a master server's the
    // default (5055, 4530). False, with nothing changed, when the peer refuses.
    virtual bool connect(const AuthenticationValues& authenticationValues = AuthenticationValues(),
                         const Common::JString& username = Common::JString(),
                         const Common::JString& serverAddress = Common::JString(u"ns.exitgames.com"),
                         Common::nByte serverType = ServerType::NAME_SERVER);
    virtual void disconnect();

    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(const Photon::OperationRequest& operationRequest, bool sendReliable,
                          Common::nByte channelID = 0, bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetStatsMaxima();
    virtual Common::JString statsToString() const;

    // Refused ("already in a room") in the lobby and in a room.
    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0);
    virtual bool opLeaveLobby();
    // Rooms go in two legs: the master server names the game server, the
    // request is repeated there and only that answer puts the user in the
    // room. Refused ("already in a gameroom") inside a room.
    // An empty name lets the server choose one.
    virtual bool opCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions());
    // An empty name sends nothing (false).
    virtual bool opJoinOrCreateRoom(const Common::JString& gameID, const RoomOptions& options = RoomOptions(),
                                    int cacheSliceIndex = 0);
    // playerNumber 0 joins afresh, another rejoins as that actor. An empty
    // name sends nothing (false).
    virtual bool opJoinRoom(const Common::JString& gameID, int playerNumber = 0, int cacheSliceIndex = 0);
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                                  Common::nByte maxPlayers = 0, Common::nByte matchmakingMode = 0,
                                  const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0,
                                  const Common::JString& sqlLobbyFilter = Common::JString());
    // Only inside a room. willComeBack keeps the actor inactive: the client
    // just leaves the game server.
    virtual bool opLeaveRoom(bool willComeBack = false);
    // Refused on a game server and while an earlier search waits for its answer.
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    // Refused on a game server.
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery =
                                  Common::JVector<LobbyStatsRequest>());
    // Only inside a room; either list may be absent.
    virtual bool opChangeInterestGroups(const Common::JVector<Common::nByte>* groupsToRemove,
                                        const Common::JVector<Common::nByte>* groupsToAdd);
    virtual bool opWebRpc(const Common::JString& uriPath);
    // Only while the name server waits for a further step (state 7).
    virtual bool sendNextAuthenticationStep(const AuthenticationValues& authenticationValues);
    // Only in mode SELECT.
    virtual bool selectRegion(const Common::JString& selectedRegion);
    virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
    // Only inside a room.
    virtual bool opSetPlayerProperties(int playerNumber, const Common::Hashtable& properties);
    virtual bool opSetRoomProperties(const Common::Hashtable& properties, bool webForward = false);
    virtual MutablePlayerFactory* getPlayerFactory() const;
    virtual MutableRoomFactory* getRoomFactory() const;
    virtual void pingBestRegion(unsigned int pingsPerRegion);
    // The lobby's room list entries; the client owns what these make.
    virtual Room* createRoomListEntry(const Common::JString& roomName, const Common::Hashtable& properties);
    virtual void destroyRoomListEntry(const Room* room);

    // The payload goes as a scalar int, or as a byte array copied at the call.
    bool opRaiseEvent(bool reliable, int parameters, Common::nByte eventCode,
                      RaiseEventOptions options = RaiseEventOptions());
    bool opRaiseEvent(bool reliable, const Common::nByte* parameters, int size, Common::nByte eventCode,
                      RaiseEventOptions options = RaiseEventOptions());

    MutablePlayer& getLocalPlayer();
    MutableRoom* getCurrentRoom();
    int getState() const { return mState; }
    bool isInGameRoom() const { return mState == ClientState::InRoom; }
    const Common::JString& getMasterserverAddress() const { return mMasterServerAddress; }
    const Common::JString& getGameServerAddress() const { return mGameServerAddress; }
    const Common::JVector<Common::JString>& getRegionCodes() const { return mRegionCodes; }
    const Common::JVector<Common::JString>& getRegionServers() const { return mRegionServers; }
    const Common::JVector<Room*>& getRoomList() const { return mRoomList; }
    const Common::JVector<Common::JString>& getRoomNameList() const { return mRoomNames; }
    const Common::JVector<FriendInfo>& getFriendList() const { return mFriendList; }
    bool getIsFriendSearchPending() const { return mFriendSearchPending; }
    // The application's statistics of the last event 226.
    int getCountPlayersIngame() const { return mPeerCount; }
    int getCountGamesRunning() const { return mRoomCount; }
    int getCountPlayersOnline() const { return mPeerCount + mMasterPeerCount; }
    void setCRCEnabled(bool crcEnabled);
    // Both the client's and the peer's logger; false unless both accept it.
    bool setDebugOutputLevel(int debugLevel);
    Peer& getPeer() { return *mPeer; }
    const Peer& getPeer() const { return *mPeer; }

protected:
    // For tests and the fuzz target: a client over a peer of their own.
    Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
           Common::nByte connectionProtocol, bool autoLobbyStats, Common::nByte regionSelectionMode,
           const PeerMaker& makePeer);
    // Puts the client in a state directly, for tests and the fuzz target.
    void setState(int state) { mState = state; }

private:
    void onLogLine(int level, const Common::JString& line) override;

    bool authenticate();
    void connectToServer(const Common::JString& address);
    void onAuthenticationResponse(const Photon::OperationResponse& response);
    void onRegionListResponse(const Photon::OperationResponse& response);
    void onJoinLobbyResponse();
    void onAuthenticated();
    void onConnectToMasterFinished(bool comingFromGameServer);
    void handleConnectFailure(int state, int errorCode, const Common::JString& errorString);
    // The chosen region's code, or a connect failure when the list lacks it.
    void authenticateWithRegion(unsigned int index);

    // Rooms: the game server's leg, the answers and the objects they build.
    bool isOnGameServer() const;
    Common::Hashtable localPlayerPropertiesForRequest();
    void putLocalPlayerName(Peer::Parameters& parameters);
    void setCurrentRoom(const Common::JString& name, const Common::Hashtable& properties,
                        const Common::JVector<Common::JString>& propsListedInLobby, int playerTtl, int emptyRoomTtl);
    void setCurrentRoomFromOptions(const Common::JString& name, const RoomOptions& options);
    RoomOptions currentRoomOptions();
    void sendJoinOnGameServer();
    void rebuildLocalPlayer(int number);
    void onRoomResponseOnMaster(const Photon::OperationResponse& response);
    void onRoomResponseOnGameServer(const Photon::OperationResponse& response);
    void onLeaveRoomResponse();
    // By the cached join type; false (nothing called) for an unknown one.
    bool reportJoinResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                          const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString);
    void onLobbyStatsResponse(const Photon::OperationResponse& response);
    void onFindFriendsResponse(const Photon::OperationResponse& response);
    void onWebRpcResponse(const Photon::OperationResponse& response);
    void clearRoomList();
    void onRoomListUpdate(const Common::Hashtable& rooms);
    void onPropertiesChangedEvent(const Photon::EventData& eventData);
    void onLobbyStatsEvent(const Photon::EventData& eventData);

    std::unique_ptr<Peer> mPeer;
    Listener& mListener;
    Common::Logger mLogger;
    Common::JString mGameServerAddress;
    Common::JString mAppVersion;
    Common::JString mRoomName;
    Common::JString mAppID;
    Common::JString mAppIDForConnect;
    Common::nByte mCachedJoinType = 0;
    int mPeerCount = 0;
    int mRoomCount = 0;
    int mMasterPeerCount = 0;
    Common::nByte mLobbyJoinOrigin = 0;
    int mCachedPlayerNumber = 0;
    int mCachedCacheSliceIndex = 0;
    MutableRoom* mCurrentRoom = nullptr;
    Common::JVector<Room*> mRoomList;  // owned, made by createRoomListEntry
    Common::JVector<Common::JString> mRoomNames;  // the names of mRoomList, in step
    int mPendingErrorCode = 0;
    Common::JString mPendingErrorString;
    MutablePlayer* mLocalPlayer = nullptr;
    Common::JVector<FriendInfo> mFriendList;
    Common::JVector<Common::JString> mFriendsToFind;
    bool mFriendSearchPending = false;
    Common::JVector<LobbyStatsRequest> mLobbyStatsRequests;
    int mState = ClientState::Created;
    AuthenticationValues mAuthenticationValues;
    bool mAutoLobbyStats;
    MutablePlayerFactory* mPlayerFactory = nullptr;
    MutableRoomFactory* mRoomFactory = nullptr;
    Common::JVector<Common::JString> mRegionCodes;
    Common::JVector<Common::JString> mRegionServers;
    Common::JString mSelectedRegion;
    Common::nByte mRegionSelectionMode;
    Common::JString mMasterServerAddress;
    Common::nByte mConnectionProtocol;
    unsigned int mPingsPerRegion = 0;
    Common::JVector<Common::JVector<unsigned int>> mPingResults;
    Common::JString mBestRegion;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
