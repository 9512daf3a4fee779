/*
 * Declares pure callbacks without fields or logic, so whatever an application wants to remember
 * between calls belongs in its own derived class. Control flows one way, from the client into an
 * override, and apart from the destructor the operations return nothing, so an override cannot
 * refuse or alter what it is told. Names ending in Result answer a request, and the others report
 * failures or changes that can come without one.
 */
#pragma once
// How the load-balancing client tells the application what happens:
// connection status, operation results, room and lobby events and its log
// lines. The first sixteen operations must be implemented; the last twelve
// do nothing unless overridden. Arguments are valid only during the call.
#include "Common.h"
#include "LobbyStatsResponse.h"
#include "Player.h"

namespace ExitGames {
namespace LoadBalancing {

// The virtual base lets a class combine this interface with another one that also derives
// virtually from BaseListener and still hold a single BaseListener.
class Listener : public virtual Common::BaseListener {
public:
    ~Listener() override = default;

    // Statuses 1023, 1026, 1039 to 1043; the client then disconnects.
    virtual void onConnectionError(int errorCode) = 0;
    // Status 1030.
    virtual void onClientError(int errorCode) = 0;
    // Statuses 1027, 1029, 1031, 1033, 1035, 1037.
    virtual void onWarning(int warningCode) = 0;
    // Statuses -1 and -2.
    virtual void onServerError(int errorCode) = 0;
    // The joined player may be null when the room does not hold the actor.
    virtual void onPlayerJoined(int playerNumber, const Common::JVector<int>& playerNumbers, const Player* player) = 0;
    // Only the number identifies the player here, with no Player pointer as in onPlayerJoined.
    virtual void onPlayerLeft(int playerNumber, bool isInactive) = 0;
    virtual void onCustomEvent(int playerNumber, Common::nByte eventCode, const Common::Object& eventContent) = 0;
    virtual void onConnectResult(int errorCode, const Common::JString& errorString) = 0;
    virtual void onDisconnectResult() = 0;
    virtual void onCreateRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                    const Common::Hashtable& playerProperties, int errorCode,
                                    const Common::JString& errorString) = 0;
    virtual void onJoinOrCreateRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                          const Common::Hashtable& playerProperties, int errorCode,
                                          const Common::JString& errorString) = 0;
    virtual void onJoinRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                  const Common::Hashtable& playerProperties, int errorCode,
                                  const Common::JString& errorString) = 0;
    // With no fitting room the errorCode is 32760 (NO_MATCH_FOUND), an ordinary outcome after
    // which an application can create a room itself.
    virtual void onJoinRandomRoomResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                                        const Common::Hashtable& playerProperties, int errorCode,
                                        const Common::JString& errorString) = 0;
    virtual void onLeaveRoomResult(int errorCode, const Common::JString& errorString) = 0;
    virtual void onJoinLobbyResult() = 0;
    virtual void onLeaveLobbyResult() = 0;

    // The call carries neither the friends nor an error code, so an override has to fetch the
    // answer elsewhere.
    virtual void onFindFriendsResult() {}
    // The cast to void marks the argument as used, which keeps compilers from warning about the
    // empty default.
    virtual void onLobbyStatsResult(const Common::JVector<LobbyStatsResponse>& lobbyStats) { (void)lobbyStats; }
    // The two codes are separate: errorCode tells whether the operation succeeded, resultCode is
    // what the web service returned, so an errorCode of 0 alone does not prove success.
    virtual void onWebRpcResult(int errorCode, const Common::JString& errorString, const Common::JString& uriPath,
                                int resultCode, const Common::Dictionary<Common::Object, Common::Object>& returnData) {
        (void)errorCode, (void)errorString, (void)uriPath, (void)resultCode, (void)returnData;
    }
    virtual void onRoomListChanged() {}
    virtual void onRoomPropertiesChanged(const Common::Hashtable& changes) { (void)changes; }
    // A player removes a custom property by sending its key with a null value, so code reading the
    // changes should be ready for null.
    virtual void onPlayerPropertiesChanged(int playerNumber, const Common::Hashtable& changes) {
        (void)playerNumber, (void)changes;
    }
    virtual void onAppStatsChanged() {}
    virtual void onLobbyStatsChanged(const Common::JVector<LobbyStatsResponse>& lobbyStats) { (void)lobbyStats; }
    virtual void onCacheSliceIndexChanged(int cacheSliceIndex) { (void)cacheSliceIndex; }
    // data may be null.
    virtual void onCustomAuthenticationStep(const Common::Dictionary<Common::JString, Common::Object>* data) {
        (void)data;
    }
    // The two lists run in parallel: regionServers[2] is the address for regions[2].
    virtual void onRegionListReceived(const Common::JVector<Common::JString>& regions,
                                      const Common::JVector<Common::JString>& regionServers) {
        (void)regions, (void)regionServers;
    }
    virtual void onSecretReceived(const Common::JString& secret) { (void)secret; }
};

}  // namespace LoadBalancing
}  // namespace ExitGames
