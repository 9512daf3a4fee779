#pragma once
// The public peer with one builder per operation of the load-balancing
// protocol. A builder fills the request's parameters (in the order the
// servers read them) and hands it to opCustom, returning its result;
// requests go reliable, on channel 0 and unencrypted unless said otherwise.
// The builders keep no state.
#include "AuthenticationValues.h"
#include "LobbyStatsRequest.h"
#include "PhotonPeer.h"
#include "RaiseEventOptions.h"
#include "RoomOptions.h"

namespace ExitGames {
namespace LoadBalancing {

class Peer : public Photon::PhotonPeer {
public:
    typedef Common::Dictionary<Common::nByte, Common::Object> Parameters;

    explicit Peer(Photon::PhotonListener& listener, Common::nByte connectionProtocol = PROTOCOL_UDP);
    ~Peer() override;

    using PhotonPeer::connect;
    // Connects with a text as the custom init data.
    virtual bool connect(const Common::JString& address, const Common::JString& applicationId,
                         const Common::JString& customData);

    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0);
    virtual bool opLeaveLobby();
    virtual bool opCreateRoom(const Common::JString& roomName, const RoomOptions* options,
                              const Common::Hashtable& customLocalPlayerProperties);
    // An empty room name sends nothing (false).
    virtual bool opJoinRoom(const Common::JString& roomName, const RoomOptions* options,
                            const Common::Hashtable& customLocalPlayerProperties, bool createIfNotExists = false,
                            int playerNumber = 0, int cacheSliceIndex = 0);
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(),
                                  Common::nByte maxPlayers = 0, Common::nByte matchmakingMode = 0,
                                  const Common::JString& lobbyName = Common::JString(), Common::nByte lobbyType = 0,
                                  const Common::JString& sqlLobbyFilter = Common::JString());
    virtual bool opLeaveRoom(bool willComeBack = false);
    virtual bool opRaiseEvent(bool reliable, const Common::Object& parameters, Common::nByte eventCode,
                              RaiseEventOptions options = RaiseEventOptions());
    // The payload as a scalar int, or as a byte array copied at the call.
    virtual bool opRaiseEvent(bool reliable, int parameters, Common::nByte eventCode,
                              RaiseEventOptions options = RaiseEventOptions());
    virtual bool opRaiseEvent(bool reliable, const Common::nByte* parameters, int size, Common::nByte eventCode,
                              RaiseEventOptions options = RaiseEventOptions());
    // With a secret in the values only the secret (and 211) goes, unencrypted.
    virtual bool opAuthenticate(const Common::JString& applicationId, const Common::JString& applicationVersion,
                                bool encrypted, const AuthenticationValues& authenticationValues, bool lobbyStats = false,
                                const Common::JString& regionCode = Common::JString());
    virtual bool opAuthenticateOnce(const Common::JString& applicationId, const Common::JString& applicationVersion,
                                    Common::nByte connectionProtocol, Common::nByte encryptionMode,
                                    const AuthenticationValues& authenticationValues, bool lobbyStats = false,
                                    const Common::JString& regionCode = Common::JString());
    // No array or a count of 0 sends nothing (false).
    virtual bool opFindFriends(const Common::JString* friendsToFind, short numFriendsToFind);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery = Common::JVector<LobbyStatsRequest>());
    virtual bool opChangeInterestGroups(const Common::JVector<Common::nByte>* groupsToRemove,
                                        const Common::JVector<Common::nByte>* groupsToAdd);
    virtual bool opWebRpc(const Common::JString& uriPath, const Common::Object& parameters);
    virtual bool opWebRpc(const Common::JString& uriPath);
    virtual bool opGetRegions(bool encrypted, const Common::JString& applicationId);
    virtual bool opSetPlayerProperties(int playerNumber, const Common::Hashtable& properties);
    virtual bool opSetRoomProperties(const Common::Hashtable& properties, bool webForward = false);

    // The parameters of a room operation, built without sending.
    Parameters buildCreateRoomParameters(const Common::JString& roomName, const RoomOptions* options,
                                         const Common::Hashtable& customLocalPlayerProperties) const;
    Parameters buildJoinRoomParameters(const Common::JString& roomName, const RoomOptions* options,
                                       const Common::Hashtable& customLocalPlayerProperties, bool createIfNotExists,
                                       int playerNumber, int cacheSliceIndex) const;

private:
    void buildRoomCreationParameters(Parameters& parameters, const RoomOptions* options,
                                     const Common::Hashtable& customLocalPlayerProperties) const;
    void putAuthenticationFields(Parameters& parameters, const Common::JString& applicationId,
                                 const Common::JString& applicationVersion,
                                 const AuthenticationValues& authenticationValues, const Common::JString& regionCode) const;
    void logAuthentication(const Photon::OperationRequest& request) const;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
