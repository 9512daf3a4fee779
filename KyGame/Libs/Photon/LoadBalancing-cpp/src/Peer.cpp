/*
 * Turns load-balancing calls into operation requests for the underlying PhotonPeer. An op method
 * collects its arguments in a Parameters map under byte codes, wraps the map with an operation
 * code in an OperationRequest and returns the bool that opCustom() gives. Many optional arguments
 * are left out of the map when they are zero, empty or false, so an absent key stands for the
 * default. Creating and joining a room share buildRoomCreationParameters(), and both ways to
 * authenticate share putAuthenticationFields().
 */
#include "Peer.h"

#include <vector>

#include "OperationCode.h"
#include "ParameterCode.h"
#include "Utils.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;
using Photon::OperationRequest;

namespace {

Object lbBool(bool v) { return ValueObject<bool>(v); }
Object lbByte(nByte v) { return ValueObject<nByte>(v); }
Object lbTable(const Hashtable& h) { return ValueObject<Hashtable>(h); }

// Copies the names into contiguous storage, because the array form of Object takes a pointer to
// the first element and a count. An empty list becomes a string array of size 0 with a null
// pointer.
Object lbStrings(const JVector<JString>& names) {
    std::vector<JString> a;
    for (unsigned i = 0; i < names.getSize(); ++i) a.push_back(names[i]);
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

// The byte counterpart of lbStrings(): for an empty list the size passed on is 0 and data() may be
// null.
Object lbBytes(const JVector<nByte>& bytes) {
    std::vector<nByte> a;
    for (unsigned i = 0; i < bytes.getSize(); ++i) a.push_back(bytes[i]);
    return makeByteArrayObject(a.data(), int(a.size()));
}

}  // namespace

Peer::Peer(Photon::PhotonListener& listener, nByte connectionProtocol) : PhotonPeer(listener, connectionProtocol) {}

Peer::~Peer() = default;

bool Peer::connect(const JString& address, const JString& applicationId, const JString& customData) {
    return PhotonPeer::connect(address, applicationId, makeStringObject(customData));
}

// The lobby type counts only together with a name. With an empty name and type 2 the request has
// no parameters at all; with a name and type 0 it has the name alone.
bool Peer::opJoinLobby(const JString& lobbyName, nByte lobbyType) {
    Parameters p;
    if (lobbyName.length()) {
        p.put(ParameterCode::LOBBY_NAME, makeStringObject(lobbyName));
        if (lobbyType) p.put(ParameterCode::LOBBY_TYPE, lbByte(lobbyType));
    }
    return opCustom(OperationRequest(OperationCode::JOIN_LOBBY, p), true);
}

bool Peer::opLeaveLobby() { return opCustom(OperationRequest(OperationCode::LEAVE_LOBBY), true); }

// Fills in what creating and joining have in common. The broadcast flag goes in for both, the
// player's properties only if some are left after filtering. Null options end the method before
// any room data is written, which is how a join that must not create a room uses it.
void Peer::buildRoomCreationParameters(Parameters& p, const RoomOptions* options,
                                       const Hashtable& customLocalPlayerProperties) const {
    const Hashtable playerProperties = Utils::filterCustomProperties(customLocalPlayerProperties);
    if (playerProperties.getSize()) p.put(ParameterCode::PLAYER_PROPERTIES, lbTable(playerProperties));
    p.put(ParameterCode::BROADCAST, lbBool(true));
    if (!options) return;
    // Filtering comes first and leaves only string keys, so a caller's table cannot bring in byte
    // keys. The byte keys added below are therefore set from the options alone.
    Hashtable room = Utils::filterCustomProperties(options->getCustomRoomProperties());
    // Open and visible count as the defaults: only a false is written, and a missing key means
    // true.
    if (!options->getIsOpen()) room.put(makeByteKeyObject(Properties::Room::IS_OPEN), lbBool(false));
    if (!options->getIsVisible()) room.put(makeByteKeyObject(Properties::Room::IS_VISIBLE), lbBool(false));
    if (options->getMaxPlayers())
        room.put(makeByteKeyObject(Properties::Room::MAX_PLAYERS), lbByte(options->getMaxPlayers()));
    // This list is written even when it is empty, so the room table sent below has at least this
    // one entry.
    room.put(makeByteKeyObject(Properties::Room::PROPS_LISTED_IN_LOBBY), lbStrings(options->getPropsListedInLobby()));
    p.put(ParameterCode::ROOM_PROPERTIES, lbTable(room));
    p.put(ParameterCode::CLEANUP_CACHE_ON_LEAVE, lbBool(true));
    if (options->getLobbyName().length()) {
        p.put(ParameterCode::LOBBY_NAME, makeStringObject(options->getLobbyName()));
        if (options->getLobbyType()) p.put(ParameterCode::LOBBY_TYPE, lbByte(options->getLobbyType()));
    }
    if (options->getPlayerTtl() > 0) p.put(ParameterCode::PLAYER_TTL, makeIntObject(options->getPlayerTtl()));
    if (options->getEmptyRoomTtl() > 0) p.put(ParameterCode::EMPTY_ROOM_TTL, makeIntObject(options->getEmptyRoomTtl()));
    p.put(ParameterCode::CHECK_USER_ON_JOIN, lbBool(true));
}

// An empty room name is left out of the request instead of being sent as an empty string. Unlike
// opJoinRoom(), opCreateRoom() therefore accepts a call without a name.
Peer::Parameters Peer::buildCreateRoomParameters(const JString& roomName, const RoomOptions* options,
                                                 const Hashtable& customLocalPlayerProperties) const {
    Parameters p;
    buildRoomCreationParameters(p, options, customLocalPlayerProperties);
    if (roomName.length()) p.put(ParameterCode::ROOM_NAME, makeStringObject(roomName));
    return p;
}

// The join mode depends on two arguments. With createIfNotExists set and player number 3, the mode
// is CREATE_IF_NOT_EXISTS and the number is not sent. Without the flag, number 3 gives REJOIN_ONLY
// plus ACTOR_NR 3, and number 0 sends no join mode.
Peer::Parameters Peer::buildJoinRoomParameters(const JString& roomName, const RoomOptions* options,
                                               const Hashtable& customLocalPlayerProperties, bool createIfNotExists,
                                               int playerNumber, int cacheSliceIndex) const {
    Parameters p;
    // The options describe a room to be created, so they are withheld when this join may not
    // create one.
    buildRoomCreationParameters(p, createIfNotExists ? options : nullptr, customLocalPlayerProperties);
    p.put(ParameterCode::ROOM_NAME, makeStringObject(roomName));
    if (createIfNotExists) {
        p.put(ParameterCode::JOIN_MODE, lbByte(JoinMode::CREATE_IF_NOT_EXISTS));
        // Returning here means that playerNumber and cacheSliceIndex have no effect on a join that
        // may create the room.
        return p;
    }
    if (playerNumber) {
        p.put(ParameterCode::JOIN_MODE, lbByte(JoinMode::REJOIN_ONLY));
        p.put(ParameterCode::ACTOR_NR, makeIntObject(playerNumber));
    }
    if (cacheSliceIndex > 0) p.put(ParameterCode::CACHE_SLICE_INDEX, makeIntObject(cacheSliceIndex));
    return p;
}

bool Peer::opCreateRoom(const JString& roomName, const RoomOptions* options, const Hashtable& customLocalPlayerProperties) {
    return opCustom(OperationRequest(OperationCode::CREATE_ROOM,
                                     buildCreateRoomParameters(roomName, options, customLocalPlayerProperties)),
                    true);
}

bool Peer::opJoinRoom(const JString& roomName, const RoomOptions* options, const Hashtable& customLocalPlayerProperties,
                      bool createIfNotExists, int playerNumber, int cacheSliceIndex) {
    // A join needs a name, so an empty one fails here and no request is built.
    if (!roomName.length()) return false;
    return opCustom(OperationRequest(OperationCode::JOIN_ROOM,
                                     buildJoinRoomParameters(roomName, options, customLocalPlayerProperties,
                                                             createIfNotExists, playerNumber, cacheSliceIndex)),
                    true);
}

// Sends only the criteria that are set; with an empty table, zeros and empty strings the request
// has no parameters and so places no condition on the room. The SQL filter travels under the
// general DATA code and is sent even without a lobby name.
bool Peer::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode,
                            const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter) {
    Hashtable room = Utils::filterCustomProperties(customRoomProperties);
    // This has to follow the filtering, which would drop the byte key again.
    if (maxPlayers) room.put(makeByteKeyObject(Properties::Room::MAX_PLAYERS), lbByte(maxPlayers));
    Parameters p;
    if (room.getSize()) p.put(ParameterCode::ROOM_PROPERTIES, lbTable(room));
    if (matchmakingMode) p.put(ParameterCode::MATCHMAKING_TYPE, lbByte(matchmakingMode));
    if (lobbyName.length()) {
        p.put(ParameterCode::LOBBY_NAME, makeStringObject(lobbyName));
        if (lobbyType) p.put(ParameterCode::LOBBY_TYPE, lbByte(lobbyType));
    }
    if (sqlLobbyFilter.length()) p.put(ParameterCode::DATA, makeStringObject(sqlLobbyFilter));
    return opCustom(OperationRequest(OperationCode::JOIN_RANDOM_ROOM, p), true);
}

// A false result means opCustom() did not accept the request. The inactive flag is sent only for a
// player who will come back; a final leave has no parameters.
bool Peer::opLeaveRoom(bool willComeBack) {
    Parameters p;
    if (willComeBack) p.put(ParameterCode::IS_INACTIVE, lbBool(true));
    return opCustom(OperationRequest(OperationCode::LEAVE, p), true);
}

// Handles two kinds of request under one operation code: commands on the event cache's slices and
// ordinary events. The first kind returns early, without payload, event code, targets or groups,
// and is sent reliably whatever the caller passed in reliable.
bool Peer::opRaiseEvent(bool reliable, const Object& parameters, nByte eventCode, RaiseEventOptions options) {
    Parameters p;
    const nByte caching = options.getEventCaching();
    // The range test relies on the slice constants being consecutive values, with SLICE_INC_INDEX
    // the lowest and SLICE_PURGE_UP_TO_INDEX the highest.
    if (caching >= EventCache::SLICE_INC_INDEX && caching <= EventCache::SLICE_PURGE_UP_TO_INDEX) {
        p.put(ParameterCode::CACHE, lbByte(caching));
        // Incrementing works without an index; the other slice commands must say which slice they
        // mean.
        if (caching != EventCache::SLICE_INC_INDEX)
            p.put(ParameterCode::CACHE_SLICE_INDEX, makeIntObject(options.getCacheSliceIndex()));
        return opCustom(OperationRequest(OperationCode::RAISE_EVENT, p), true, options.getChannelID());
    }
    p.put(ParameterCode::DATA, parameters);
    p.put(ParameterCode::CODE, lbByte(eventCode));
    if (caching) p.put(ParameterCode::CACHE, lbByte(caching));
    // The pointer decides whether a target list is sent, and the count is used only along with it.
    // The array must hold at least that many numbers and still be alive during this call.
    if (options.getTargetPlayers())
        p.put(ParameterCode::ACTOR_LIST, Object(options.getTargetPlayers(), TypeCode::INTEGER, 0,
                                                int(options.getNumTargetPlayers()), true));
    if (options.getReceiverGroup()) p.put(ParameterCode::RECEIVER_GROUP, lbByte(options.getReceiverGroup()));
    if (options.getInterestGroup()) p.put(ParameterCode::GROUP, lbByte(options.getInterestGroup()));
    if (options.getForwardToWebhook()) p.put(ParameterCode::EVENT_FORWARD, lbBool(true));
    return opCustom(OperationRequest(OperationCode::RAISE_EVENT, p), reliable, options.getChannelID());
}

// Writes the fields that identify the application and the user. The user ID is independent of the
// authentication type: with TYPE_NONE it is still sent, while the type, its parameters and its
// data are left out.
void Peer::putAuthenticationFields(Parameters& p, const JString& applicationId, const JString& applicationVersion,
                                   const AuthenticationValues& values, const JString& regionCode) const {
    p.put(ParameterCode::APPLICATION_ID, makeStringObject(applicationId));
    p.put(ParameterCode::APP_VERSION, makeStringObject(applicationVersion));
    if (regionCode.length()) p.put(ParameterCode::REGION, makeStringObject(regionCode));
    if (values.getUserID().length()) p.put(ParameterCode::USER_ID, makeStringObject(values.getUserID()));
    if (values.getType() != AuthenticationValues::TYPE_NONE) {
        p.put(ParameterCode::CLIENT_AUTHENTICATION_TYPE, lbByte(values.getType()));
        if (values.getParameters().length())
            p.put(ParameterCode::CLIENT_AUTHENTICATION_PARAMETERS, makeStringObject(values.getParameters()));
        if (values.getData().getSize()) p.put(ParameterCode::CLIENT_AUTHENTICATION_DATA, lbBytes(values.getData()));
    }
}

void Peer::logAuthentication(const OperationRequest& request) const {
    // The request's text without its parameters: the secret and the user's
    // data never reach a log line.
    EGLOG_TO(getLogger(), DebugLevel::INFO, "Peer::opAuthenticate()", u"%ls", request.toString(false).cstr());
}

bool Peer::opRaiseEvent(bool reliable, int parameters, nByte eventCode, RaiseEventOptions options) {
    return opRaiseEvent(reliable, makeIntObject(parameters), eventCode, options);
}

bool Peer::opRaiseEvent(bool reliable, const nByte* parameters, int size, nByte eventCode, RaiseEventOptions options) {
    return opRaiseEvent(reliable, makeByteArrayObject(parameters, size), eventCode, options);
}

// Takes one of two paths. If the values already hold a secret, it stands in for the application
// ID, version, region and user fields, and none of those are sent. Otherwise
// putAuthenticationFields() writes them in full. The lobby statistics flag is set before the
// split, so it applies to both.
bool Peer::opAuthenticate(const JString& applicationId, const JString& applicationVersion, bool encrypted,
                          const AuthenticationValues& authenticationValues, bool lobbyStats, const JString& regionCode) {
    Parameters p;
    if (lobbyStats) p.put(ParameterCode::LOBBY_STATS, lbBool(true));
    if (authenticationValues.getSecret().length()) {
        p.put(ParameterCode::SECRET, makeStringObject(authenticationValues.getSecret()));
        const OperationRequest request(OperationCode::AUTHENTICATE, p);
        logAuthentication(request);
        return opCustom(request, true, 0, false);
    }
    putAuthenticationFields(p, applicationId, applicationVersion, authenticationValues, regionCode);
    const OperationRequest request(OperationCode::AUTHENTICATE, p);
    logAuthentication(request);
    return opCustom(request, true, 0, encrypted);
}

// Adds the encryption mode and the expected protocol to the full set of authentication fields.
// Unlike opAuthenticate() it has no short path for a secret, so the application and user fields go
// in on every call.
bool Peer::opAuthenticateOnce(const JString& applicationId, const JString& applicationVersion, nByte connectionProtocol,
                              nByte encryptionMode, const AuthenticationValues& authenticationValues, bool lobbyStats,
                              const JString& regionCode) {
    Parameters p;
    putAuthenticationFields(p, applicationId, applicationVersion, authenticationValues, regionCode);
    // Here the lobby statistics flag is nested in a dictionary under CUSTOM_INIT_DATA, whereas
    // opAuthenticate() puts it directly among the parameters. The dictionary is sent only when it
    // has an entry.
    Dictionary<Object, Object> settings;
    if (lobbyStats) settings.getHashtable().put(makeByteKeyObject(ParameterCode::LOBBY_STATS), lbBool(true));
    if (settings.getHashtable().getSize())
        p.put(ParameterCode::CUSTOM_INIT_DATA, ValueObject<Dictionary<Object, Object>>(settings));
    p.put(ParameterCode::ENCRYPTION_MODE, lbByte(encryptionMode));
    p.put(ParameterCode::EXPECTED_PROTOCOL, lbByte(connectionProtocol));
    const OperationRequest request(OperationCode::AUTHENTICATE_ONCE, p);
    logAuthentication(request);
    return opCustom(request, true, 0, false);
}

bool Peer::opFindFriends(const JString* friendsToFind, short numFriendsToFind) {
    // Refuses a null list and a count of zero or less, so the array below has at least one name.
    if (!friendsToFind || numFriendsToFind <= 0) return false;
    Parameters p;
    p.put(ParameterCode::FIND_FRIENDS_REQUEST_LIST, Object(friendsToFind, TypeCode::STRING, 0, int(numFriendsToFind), true));
    return opCustom(OperationRequest(OperationCode::FIND_FRIENDS, p), true);
}

// An empty vector sends the request without any parameters, leaving the choice of lobbies open.
bool Peer::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery) {
    Parameters p;
    if (lobbiesToQuery.getSize()) {
        JVector<JString> names;
        JVector<nByte> types;
        // Splits the requests into two parallel lists: the type at index i belongs to the name at
        // index i. Both must therefore grow together, with no entry skipped.
        for (unsigned i = 0; i < lobbiesToQuery.getSize(); ++i) {
            names.addElement(lobbiesToQuery[i].getName());
            types.addElement(lobbiesToQuery[i].getType());
        }
        p.put(ParameterCode::LOBBY_NAME, lbStrings(names));
        p.put(ParameterCode::LOBBY_TYPE, lbBytes(types));
    }
    return opCustom(OperationRequest(OperationCode::LOBBY_STATS, p), true);
}

// Null and empty differ: a null list leaves its key out, while an empty one sends a byte array of
// size 0. Callers must not swap one for the other.
bool Peer::opChangeInterestGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd) {
    Parameters p;
    if (groupsToRemove) p.put(ParameterCode::REMOVE, lbBytes(*groupsToRemove));
    if (groupsToAdd) p.put(ParameterCode::ADD, lbBytes(*groupsToAdd));
    return opCustom(OperationRequest(OperationCode::CHANGE_GROUPS, p), true);
}

bool Peer::opWebRpc(const JString& uriPath, const Object& parameters) {
    Parameters p;
    p.put(ParameterCode::URI_PATH, makeStringObject(uriPath));
    p.put(ParameterCode::RPC_CALL_PARAMS, parameters);
    return opCustom(OperationRequest(OperationCode::RPC, p), true);
}

// Passes a default Object, so the RPC_CALL_PARAMS key is still present in the request.
bool Peer::opWebRpc(const JString& uriPath) { return opWebRpc(uriPath, Object()); }

bool Peer::opGetRegions(bool encrypted, const JString& applicationId) {
    Parameters p;
    p.put(ParameterCode::APPLICATION_ID, makeStringObject(applicationId));
    return opCustom(OperationRequest(OperationCode::GET_REGIONS, p), true, 0, encrypted);
}

// Shares SET_PROPERTIES with opSetRoomProperties(); ACTOR_NR is what marks the change as one to a
// player. The table is sent unfiltered, so byte keys for built-in properties get through as well
// as custom string keys.
bool Peer::opSetPlayerProperties(int playerNumber, const Hashtable& properties) {
    Parameters p;
    p.put(ParameterCode::PROPERTIES, lbTable(properties));
    p.put(ParameterCode::ACTOR_NR, makeIntObject(playerNumber));
    p.put(ParameterCode::BROADCAST, lbBool(true));
    return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, p), true);
}

// Without ACTOR_NR the change applies to the room. As with the player's properties, the table is
// not filtered here.
bool Peer::opSetRoomProperties(const Hashtable& properties, bool webForward) {
    Parameters p;
    p.put(ParameterCode::PROPERTIES, lbTable(properties));
    if (webForward) p.put(ParameterCode::EVENT_FORWARD, lbBool(true));
    p.put(ParameterCode::BROADCAST, lbBool(true));
    return opCustom(OperationRequest(OperationCode::SET_PROPERTIES, p), true);
}

}  // namespace LoadBalancing
}  // namespace ExitGames
