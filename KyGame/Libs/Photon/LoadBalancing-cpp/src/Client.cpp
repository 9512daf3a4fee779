/*
 * Drives one client through Photon's name server, master server and game server over a single
 * peer, which is connected to one of them at a time. mState is the centre of it: requests set it,
 * and status changes and responses read it to choose the next step. A hop to another server sets a
 * Leaving state and disconnects, and the DISCONNECT status then connects to the next address.
 * Creating or joining a room takes two requests, one on the master for the game server's address
 * and one on the game server to enter, so room name, options and join type are kept in between.
 * Events keep the room list, the current room and its players up to date before the listener hears
 * of them.
 */
#include "Client.h"

#include "MutablePlayer.h"
#include "MutablePlayerFactory.h"
#include "MutableRoom.h"
#include "MutableRoomFactory.h"
#include "OperationCode.h"
#include "Room.h"
#include "Utils.h"
#include "ParameterCode.h"
#include "ErrorCode.h"
#include "StatusCode.h"
#include "EventCode.h"
#include "LobbyStatsResponse.h"
#include "MemoryManagement.h"

#include <vector>

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;
using Photon::OperationResponse;

// The function argument is pasted onto "Client::" by the preprocessor, so it has to be a string
// literal and not a variable.
#define CLIENT_LOG(level, function, ...) EGLOG_TO(mLogger, (level), "Client::" function, __VA_ARGS__)

namespace {

// Ports for addresses that name none. The name server's port lies 3 above the protocol's default:
// 5055 + 3 = 5058 for UDP and 4530 + 3 = 4533 for TCP.
constexpr unsigned kClientDefaultPortUdp = 5055;
constexpr unsigned kClientDefaultPortTcp = 4530;
constexpr unsigned kClientNameServerPortOffset = 3;
// The two modes onAuthenticationResponse() can set up: payload mode takes one key of exactly
// kClientPayloadKeySize bytes, datagram mode takes two keys that must not be empty.
constexpr nByte kClientEncryptionModePayload = 0;
constexpr nByte kClientEncryptionModeDatagram = 10;
constexpr unsigned kClientPayloadKeySize = 32;
constexpr unsigned kClientDefaultPings = 5;
constexpr int kClientPeerDisconnected = 0;  // PhotonPeer::getPeerState
constexpr int kClientPeerDisconnecting = 4;

// connect() uses this to decide whether a port has to be appended. A colon at any position counts,
// and the address is then passed on unchanged.
bool clientHasColon(const JString& s) {
    for (unsigned i = 0; i < s.length(); ++i)
        if (s.cstr()[i] == u':') return true;
    return false;
}

// Builds the decimal text from the last digit forwards: 5058 gives "8", "58", "058" and then
// "5058". The loop tests at its end, so 0 still yields "0" and not an empty string.
JString clientNumber(unsigned v) {
    JString s;
    do {
        const EG_CHAR digit[2] = {EG_CHAR(u'0' + v % 10), 0};
        s = JString(digit) + s;
        v /= 10;
    } while (v);
    return s;
}

// The strings of a one-dimensional string array; empty for anything else.
JVector<JString> clientStrings(const Object& o) {
    const ValueObject<JString*> a(o);
    const JString* data = a.getDataAddress();
    // A negative size must become 0 before the cast, since -1 as unsigned would turn into a huge
    // count and the loop would run past the data.
    const unsigned n = data && a.getSize() > 0 ? unsigned(a.getSize()) : 0;
    JVector<JString> v(n, 10);
    for (unsigned i = 0; i < n; ++i) v.addElement(data[i]);
    return v;
}

// The bytes of a byte array; empty for anything else.
JVector<nByte> clientBytes(const Object* o) {
    JVector<nByte> v;
    if (!o || !o->byteArraySize()) return v;
    const nByte* data = o->byteArrayData();
    for (int i = 0; data && i < o->byteArraySize(); ++i) v.addElement(data[i]);
    return v;
}

// The table of a dictionary value, or null.
const Hashtable* clientDictionaryTable(const Object& o) {
    // The type and dimension tests have to come before the cast below: getData() gives an untyped
    // pointer, and casting anything but a single dictionary would read foreign memory.
    if (o.getType() != TypeCode::DICTIONARY || o.getDimensions() != 0 || !o.getData()) return nullptr;
    return &static_cast<const DictionaryBase*>(o.getData())->getHashtable();
}

// The table of a Hashtable value; empty for anything else.
Hashtable clientTable(const Object* o) {
    return o ? ValueObject<Hashtable>(*o).getDataCopy() : Hashtable();
}

// The ints of a one-dimensional int array; empty for anything else.
JVector<int> clientInts(const Object* o) {
    JVector<int> v;
    if (!o) return v;
    const ValueObject<int*> a(*o);
    const int* data = a.getDataAddress();
    for (int i = 0; data && i < a.getSize(); ++i) v.addElement(data[i]);
    return v;
}

// Element i, or 0 past the end.
int clientAt(const JVector<int>& v, unsigned i) { return i < v.getSize() ? v[i] : 0; }

// Copies the names into one contiguous block, because Object is built from an address and a count.
// An empty list is passed as a null address with the count 0.
Object clientStringArray(const JVector<JString>& names) {
    std::vector<JString> a;
    for (unsigned i = 0; i < names.getSize(); ++i) a.push_back(names[i]);
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

// One entry per lobby name (key 213), with the type (212), peer count (229)
// and room count (228) at the same index; 0 where an array is short.
JVector<LobbyStatsResponse> clientLobbyStats(const Hashtable& p) {
    // A missing name parameter is replaced by an empty Object, which yields no names and therefore
    // no entries. The names alone set the length of the result: with three names and the peer
    // counts 5 and 2, the third lobby gets 0 peers.
    const JVector<JString> names = clientStrings(p.getValue(makeByteKeyObject(ParameterCode::LOBBY_NAME))
                                                     ? *p.getValue(makeByteKeyObject(ParameterCode::LOBBY_NAME))
                                                     : Object());
    const JVector<nByte> types = clientBytes(p.getValue(makeByteKeyObject(ParameterCode::LOBBY_TYPE)));
    const JVector<int> peers = clientInts(p.getValue(makeByteKeyObject(ParameterCode::PEER_COUNT)));
    const JVector<int> rooms = clientInts(p.getValue(makeByteKeyObject(ParameterCode::GAME_COUNT)));
    JVector<LobbyStatsResponse> stats;
    for (unsigned i = 0; i < names.getSize(); ++i)
        stats.addElement(LobbyStatsResponse(names[i], i < types.getSize() ? types[i] : 0, clientAt(peers, i),
                                            clientAt(rooms, i)));
    return stats;
}

}  // namespace

// Delegates to the constructor below with a maker that creates a plain Peer; the other constructor
// lets the caller supply a different one.
Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol,
               bool autoLobbyStats, nByte regionSelectionMode)
    : Client(listener, applicationID, appVersion, connectionProtocol, autoLobbyStats, regionSelectionMode,
             [](Photon::PhotonListener& l, nByte protocol) { return new Peer(l, protocol); }) {}

// The maker receives this client as listener while the client is still under construction, so it
// may keep the reference but must not call back through it. The application ID is kept in two
// forms: without hyphens for the peer's connect ("ab-cd" becomes "abcd"), and as given for
// authentication and the region request.
Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, nByte connectionProtocol,
               bool autoLobbyStats, nByte regionSelectionMode, const PeerMaker& makePeer)
    : mPeer(makePeer(*this, connectionProtocol)),
      mListener(listener),
      mAppVersion(appVersion),
      mAppID(applicationID),
      mAppIDForConnect(applicationID.replace(JString(u"-"), JString(u""))),
      mAutoLobbyStats(autoLobbyStats),
      mRegionSelectionMode(regionSelectionMode),
      mConnectionProtocol(connectionProtocol) {
    mLogger.setLevel(DebugLevel::WARNINGS);
    mLogger.setListener(this);
}

// Room and local player go back to the factories that created them, which mRoomFactory and
// mPlayerFactory remember. The peer is released last, so it still exists while the objects built
// on this client are torn down.
Client::~Client() {
    clearRoomList();
    if (mCurrentRoom) mRoomFactory->destroy(mCurrentRoom);
    if (mLocalPlayer) mPlayerFactory->destroy(mLocalPlayer);
    mPeer.reset();
}

void Client::onLogLine(int level, const JString& line) { mListener.onLogLine(level, line); }

// ---- connect, disconnect and the hops

bool Client::connect(const AuthenticationValues& authenticationValues, const JString& username,
                     const JString& serverAddress, nByte serverType) {
    // TCP has a default port of its own; the other protocols use the UDP one.
    const unsigned port = mConnectionProtocol == Photon::PhotonPeer::PROTOCOL_TCP ? kClientDefaultPortTcp
                                                                                   : kClientDefaultPortUdp;
    JString address = serverAddress;
    if (!clientHasColon(serverAddress))
        address = serverAddress + u":" +
                  clientNumber(serverType == ServerType::NAME_SERVER ? port + kClientNameServerPortOffset : port);
    // Name, credentials, master address and state are stored after the peer has accepted the call,
    // so a refused connect leaves the client as it was.
    if (!mPeer->connect(address, mAppIDForConnect)) return false;
    getLocalPlayer().setName(username);
    mAuthenticationValues = authenticationValues;
    // When the connection starts at the name server the master's address is not known yet;
    // onAuthenticationResponse() fills it in later.
    if (serverType != ServerType::NAME_SERVER) mMasterServerAddress = serverAddress;
    mState = serverType == ServerType::NAME_SERVER ? ClientState::ConnectingToNameServer : ClientState::ConnectingToMaster;
    return true;
}

void Client::connectToServer(const JString& address) { mPeer->connect(address, mAppIDForConnect); }

void Client::disconnect() {
    // The state is set before the peer disconnects so that the DISCONNECT status ends in the
    // default branch of onStatusChanged(), which tells the listener. A Leaving state left in place
    // would start a connect to the next server instead.
    mState = ClientState::Disconnecting;
    mPeer->disconnect();
}

bool Client::authenticate() {
    // The third argument is true while no secret is held, which is the same case in which
    // onStatusChanged() establishes encryption first. The request carries mSelectedRegion, so
    // callers that choose a region must store it before calling.
    return mPeer->opAuthenticate(mAppID, mAppVersion, !mAuthenticationValues.getSecret().length(),
                                 mAuthenticationValues, mAutoLobbyStats, mSelectedRegion);
}

// Ends a connect or join attempt that failed. On the game server the error is parked and the
// client returns to the master, where onConnectToMasterFinished() reports it as the result of the
// join: the listener hears of code 7, for example, once the master's lobby is joined again.
// Elsewhere the connection is closed and the error goes straight to onConnectResult().
void Client::handleConnectFailure(int state, int errorCode, const JString& errorString) {
    if (state == ClientState::ConnectedToGameServer || state == ClientState::JoiningRoom) {
        mPendingErrorCode = errorCode;
        mPendingErrorString = errorString;
        // Must be set before disconnect(): the DISCONNECT status reads it to reconnect to the
        // master. With Disconnecting here, the client would stay offline and the parked error
        // would not be reported.
        mState = ClientState::LeavingGameServer;
        mPeer->disconnect();
        return;
    }
    mState = ClientState::Disconnecting;
    mPeer->disconnect();
    mListener.onConnectResult(errorCode, errorString);
}

// Turns the peer's status codes into steps of the state machine. CONNECT and DISCONNECT do not say
// which server they concern; mState does, so it must be right before the peer is told to connect
// or disconnect.
void Client::onStatusChanged(int statusCode) {
    using namespace Photon::StatusCode;
    switch (statusCode) {
    case EXCEPTION_ON_CONNECT:
    case EXCEPTION:
    case INTERNAL_RECEIVE_EXCEPTION:
    case TIMEOUT_DISCONNECT:
    case DISCONNECT_BY_SERVER:
    case DISCONNECT_BY_SERVER_USER_LIMIT:
    case DISCONNECT_BY_SERVER_LOGIC: {
        mListener.onConnectionError(statusCode);
        // disconnect() is skipped when the peer is already down or on its way down, because it
        // would overwrite mState with Disconnecting. A hop that is under way in LeavingMaster, for
        // example, keeps its state and can go on to the game server.
        const int peerState = mPeer->getPeerState();
        if (peerState != kClientPeerDisconnected && peerState != kClientPeerDisconnecting)
            disconnect();
        break;
    }
    case CONNECT:
        if (mState == ClientState::ConnectingToNameServer) {
            CLIENT_LOG(DebugLevel::INFO, "onStatusChanged()", u"connected to nameserver");
            mState = ClientState::ConnectedToNameServer;
        } else if (mState == ClientState::ConnectingToGameServer) {
            CLIENT_LOG(DebugLevel::INFO, "onStatusChanged()", u"connected to gameserver");
            mState = ClientState::ConnectedToGameServer;
        } else {
            CLIENT_LOG(DebugLevel::INFO, "onStatusChanged()", u"connected to masterserver");
            // Arriving from ConnectingToMaster is a first connect, while other states, such as
            // ReturningToMaster, count as coming back from a game server. The difference decides
            // later whether the listener gets a connect result or a leave or join result.
            mState = mState == ClientState::ConnectingToMaster ? ClientState::ConnectedToMaster
                                                               : ClientState::ConnectedToMasterFromGameServer;
        }
        // Without a secret the encryption handshake comes first, and ENCRYPTION_ESTABLISHED then
        // makes the same choice as the next two lines. With a secret from an earlier server the
        // handshake is skipped. The name server is asked for its regions before authenticating,
        // since the authentication request names one.
        if (!mAuthenticationValues.getSecret().length()) mPeer->establishEncryption();
        else if (mState == ClientState::ConnectedToNameServer) opGetRegions(false, mAppID);
        else authenticate();
        break;
    case DISCONNECT:
        // No answer can arrive for a search sent on the closed connection. Were the flag left set,
        // opFindFriends() would go on refusing new searches.
        mFriendSearchPending = false;
        // A disconnect is usually one half of a hop: the Leaving state tells which address comes
        // next. States without a next server mean the connection is really over, and only then
        // does the listener hear onDisconnectResult().
        switch (mState) {
        case ClientState::LeavingNameServer:
            connectToServer(mMasterServerAddress);
            mState = ClientState::ConnectingToMaster;
            break;
        case ClientState::LeavingMaster:
            connectToServer(mGameServerAddress);
            mState = ClientState::ConnectingToGameServer;
            break;
        case ClientState::LeavingGameServer:
            connectToServer(mMasterServerAddress);
            mState = ClientState::ReturningToMaster;
            break;
        default:
            mState = ClientState::Disconnected;
            mListener.onDisconnectResult();
            break;
        }
        break;
    case QUEUE_OUTGOING_RELIABLE_WARNING:
    case QUEUE_OUTGOING_UNRELIABLE_WARNING:
    case QUEUE_OUTGOING_ACKS_WARNING:
    case QUEUE_INCOMING_RELIABLE_WARNING:
    case QUEUE_INCOMING_UNRELIABLE_WARNING:
    case QUEUE_SENT_WARNING: mListener.onWarning(statusCode); break;
    case SEND_ERROR: mListener.onClientError(statusCode); break;
    // Continues where the CONNECT branch stopped to wait for encryption.
    case ENCRYPTION_ESTABLISHED:
        if (mState == ClientState::ConnectedToNameServer) opGetRegions(true, mAppID);
        else authenticate();
        break;
    case ENCRYPTION_FAILED_TO_ESTABLISH:
        // On the game server this leads back to the master with the error parked; on the other
        // servers it ends the connect.
        handleConnectFailure(mState, statusCode, JString(u"Encryption failed to establish"));
        break;
    case -1:
    case -2: mListener.onServerError(statusCode); break;
    default:
        CLIENT_LOG(DebugLevel::ERRORS, "onStatusChanged()", u"received unknown status-code from server");
        break;
    }
}

// ---- responses

void Client::onOperationResponse(const OperationResponse& response) {
    // The response as the log shows it: the secret masked, the rest as it came.
    OperationResponse shown(response);
    if (response.getParameters().contains(makeByteKeyObject(ParameterCode::SECRET)))
        shown.addParameter(ParameterCode::SECRET, makeStringObject("***"));
    CLIENT_LOG(response.getReturnCode() ? DebugLevel::ERRORS : DebugLevel::INFO, "onOperationResponse()", u"%ls",
               shown.toString(true, false, false).cstr());
    // Looked up before the switch, in responses of every operation, so that the handlers below and
    // the authentication on the next server already use the new secret. It is read from response
    // and not from shown, where a mask stands in its place.
    if (const Object* secret = response.getParameters().getValue(makeByteKeyObject(ParameterCode::SECRET))) {
        mAuthenticationValues.setSecret(ValueObject<JString>(*secret).getDataCopy());
        CLIENT_LOG(DebugLevel::INFO, "onOperationResponse()", u"Server returned secret");
        mListener.onSecretReceived(mAuthenticationValues.getSecret());
    }
    switch (response.getOperationCode()) {
    case OperationCode::AUTHENTICATE:
    case OperationCode::AUTHENTICATE_ONCE: {
        CLIENT_LOG(response.getReturnCode() ? DebugLevel::ERRORS : DebugLevel::INFO, "onOperationResponse()", u"%ls",
                   shown.toString(true, true, false).cstr());
        onAuthenticationResponse(response);
        break;
    }
    case OperationCode::GET_REGIONS: onRegionListResponse(response); break;
    case OperationCode::JOIN_LOBBY: onJoinLobbyResponse(); break;
    case OperationCode::LEAVE_LOBBY:
        // Back to the state between authentication and lobby, from which opJoinLobby() is accepted
        // again.
        mState = ClientState::AuthenticatedOnMaster;
        mListener.onLeaveLobbyResult();
        break;
    case OperationCode::RPC: onWebRpcResponse(response); break;
    case OperationCode::LOBBY_STATS: onLobbyStatsResponse(response); break;
    case OperationCode::FIND_FRIENDS: onFindFriendsResponse(response); break;
    case OperationCode::JOIN_RANDOM_ROOM:
    case OperationCode::JOIN_ROOM:
    case OperationCode::CREATE_ROOM:
        // Create and join requests are sent twice, so the same operation code means two things: on
        // the master the answer brings the game server's address, on the game server it means the
        // room is entered. A random join is sent to the master and repeated on the game server as
        // a join by name, which is why its code goes to the master's handler.
        if (response.getOperationCode() != OperationCode::JOIN_RANDOM_ROOM && isOnGameServer())
            onRoomResponseOnGameServer(response);
        else
            onRoomResponseOnMaster(response);
        break;
    case OperationCode::LEAVE: onLeaveRoomResponse(); break;
    default: break;
    }
}

void Client::onAuthenticationResponse(const OperationResponse& response) {
    // Handles the answer of all three servers. The master and the game server need little more
    // than the state change in onAuthenticated(); the name server's answer can also bring
    // encryption keys, a further authentication step or the master's address.
    const int code = response.getReturnCode();
    if (code) {
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"authentication failed with errorcode %d: %ls", code,
                   response.getDebugMessage().cstr());
        handleConnectFailure(mState, code, response.getDebugMessage());
        return;
    }
    const Hashtable& p = response.getParameters();
    // User ID and nickname are taken over from the name server and the master, not from the game
    // server.
    if (mState == ClientState::ConnectedToNameServer || mState == ClientState::ConnectedToMaster ||
        mState == ClientState::ConnectedToMasterFromGameServer) {
        const Object* userID = p.getValue(makeByteKeyObject(ParameterCode::USER_ID));
        // The type and dimension tests keep a null or an array from replacing the user ID that is
        // already held.
        if (userID && userID->getType() == TypeCode::STRING && !userID->getDimensions()) {
            mAuthenticationValues.setUserID(ValueObject<JString>(*userID).getDataCopy());
            CLIENT_LOG(DebugLevel::INFO, "onOperationResponse()", u"Setting userID sent by server: %ls",
                       mAuthenticationValues.getUserID().cstr());
        }
        const Object* nickname = p.getValue(makeByteKeyObject(ParameterCode::NICK_NAME));
        if (nickname && nickname->getType() == TypeCode::STRING && !nickname->getDimensions()) {
            // Stored on the local player, from where putLocalPlayerName() adds it to each create
            // or join request.
            getLocalPlayer().setName(ValueObject<JString>(*nickname).getDataCopy());
            CLIENT_LOG(DebugLevel::INFO, "onOperationResponse()", u"Setting nickname sent by server: %ls",
                       getLocalPlayer().getName().cstr());
        }
    }
    // From here on the answer is one from the name server; on the other two servers the client is
    // done authenticating and goes on to the lobby or the room.
    if (mState != ClientState::ConnectedToNameServer) {
        onAuthenticated();
        return;
    }
    if (const Object* encryption = p.getValue(makeByteKeyObject(ParameterCode::ENCRYPTION_DATA))) {
        // Keys of the wrong size would leave the connection half encrypted:
        // they fail the connect instead.
        const Hashtable* data = clientDictionaryTable(*encryption);
        // The dictionary holds the mode under byte key 0 and the keys under 1 and 2. A missing
        // mode counts as 0, payload mode, and a missing key comes out as an empty vector, which
        // the size tests below reject.
        const Object* modeValue = data ? data->getValue(makeByteKeyObject(0)) : nullptr;
        const nByte mode = modeValue ? ValueObject<nByte>(*modeValue).getDataCopy() : 0;
        const JVector<nByte> key1 = clientBytes(data ? data->getValue(makeByteKeyObject(1)) : nullptr);
        const JVector<nByte> key2 = clientBytes(data ? data->getValue(makeByteKeyObject(2)) : nullptr);
        if (mode == kClientEncryptionModePayload) {
            // The size is tested first, so the peer is not handed a key of the wrong length: 31
            // bytes fail the connect without a call to initPayloadEncryption().
            if (key1.getSize() != kClientPayloadKeySize || !mPeer->initPayloadEncryption(key1)) {
                CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"the payload key is not usable");
                handleConnectFailure(mState, ErrorCode::INTERNAL_SERVER_ERROR, JString(u"Invalid encryption data"));
                return;
            }
        } else if (mode == kClientEncryptionModeDatagram) {
            if (key1.isEmpty() || key2.isEmpty() || !mPeer->initUdpEncryption(key1, key2)) {
                CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"the datagram keys are not usable");
                handleConnectFailure(mState, ErrorCode::INTERNAL_SERVER_ERROR, JString(u"Invalid encryption data"));
                return;
            }
        } else {
            CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"Unsupported encryption mode!");
        }
    }
    // This parameter means the server wants another round of authentication. The client stays
    // connected to the name server and waits until the application calls
    // sendNextAuthenticationStep().
    if (const Object* step = p.getValue(makeByteKeyObject(ParameterCode::DATA))) {
        mState = ClientState::AwaitingAuthenticationStep;
        const Hashtable* table = clientDictionaryTable(*step);
        const DictionaryBase* d = table ? static_cast<const DictionaryBase*>(step->getData()) : nullptr;
        // The typed dictionary can take over the data only if its keys are strings; otherwise the
        // listener gets a null pointer and has to cope with it. The dictionary passed is a local
        // object, so the listener must copy what it wants to keep beyond the call.
        if (d && d->getKeyTypes() && d->getKeyTypes()[0] == TypeCode::STRING) {
            Dictionary<JString, Object> data;
            data.assign(*d);
            mListener.onCustomAuthenticationStep(&data);
        } else {
            mListener.onCustomAuthenticationStep(nullptr);
        }
        return;
    }
    // Authentication on the name server is complete. State and master address are both in place
    // before the disconnect, because the DISCONNECT status uses them to connect to the master.
    mState = ClientState::LeavingNameServer;
    const Object* master = p.getValue(makeByteKeyObject(ParameterCode::ADDRESS));
    mMasterServerAddress = master ? ValueObject<JString>(*master).getDataCopy() : JString();
    mPeer->disconnect();
}

bool Client::sendNextAuthenticationStep(const AuthenticationValues& authenticationValues) {
    // Accepted only while onAuthenticationResponse() waits for a further step. The values passed
    // replace the stored ones as a whole, so they must hold everything the next request needs.
    if (mState != ClientState::AwaitingAuthenticationStep) return false;
    mAuthenticationValues = authenticationValues;
    // Back to the name server state, so that the next response is handled like the first one and
    // may again ask for a step, or finish the name server part.
    mState = ClientState::ConnectedToNameServer;
    return authenticate();
}

// Moves on after authentication on the master or the game server. On the master the lobby is
// joined at once; on the game server the request made earlier on the master is repeated.
void Client::onAuthenticated() {
    switch (mState) {
    case ClientState::ConnectedToMaster:
    case ClientState::ConnectedToMasterFromGameServer:
        mState = mState == ClientState::ConnectedToMaster ? ClientState::AuthenticatedOnMaster
                                                          : ClientState::AuthenticatedOnMasterFromGameServer;
        opJoinLobby();
        // Has to follow opJoinLobby(), which stores 250 for a join the application asked for. The
        // 251 marks this automatic join, so that onJoinLobbyResponse() reports a finished connect
        // or return instead of a lobby result.
        mLobbyJoinOrigin = 251;
        break;
    case ClientState::ConnectedToGameServer:
        // Set before the request is sent: the room operations see JoiningRoom and keep
        // mCachedJoinType as it was chosen on the master.
        mState = ClientState::JoiningRoom;
        sendJoinOnGameServer();
        break;
    default: break;
    }
}

bool Client::opJoinLobby(const JString& lobbyName, nByte lobbyType) {
    // InLobby is refused as well as InRoom, so changing to another lobby takes an opLeaveLobby()
    // and its answer first.
    if (mState == ClientState::InLobby || mState == ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opJoinLobby()", u"already in a room");
        return false;
    }
    mLobbyJoinOrigin = 250;
    return mPeer->opJoinLobby(lobbyName, lobbyType);
}

bool Client::opLeaveLobby() {
    if (mState != ClientState::InLobby) {
        CLIENT_LOG(DebugLevel::ERRORS, "opLeaveLobby()", u"lobby isn't currently joined");
        return false;
    }
    return mPeer->opCustom(Photon::OperationRequest(OperationCode::LEAVE_LOBBY), true, 0, false);
}

void Client::onJoinLobbyResponse() {
    // The old state has to be read before InLobby replaces it, since it alone still tells whether
    // the client came from a game server.
    const int before = mState;
    mState = ClientState::InLobby;
    if (mLobbyJoinOrigin == 251) onConnectToMasterFinished(before == ClientState::AuthenticatedOnMasterFromGameServer);
    else mListener.onJoinLobbyResult();
}

void Client::onConnectToMasterFinished(bool comingFromGameServer) {
    // Decides what the return to the lobby means for the application. A first connect gives
    // onConnectResult(); coming from a game server without a parked error means a room was left;
    // with a parked error it means a join failed there.
    if (!comingFromGameServer) {
        mListener.onConnectResult(0, JString());
        return;
    }
    if (!mPendingErrorCode) {
        mListener.onLeaveRoomResult(0, JString());
        return;
    }
    const Hashtable none;
    // mCachedJoinType still holds the kind of the failed join, so the error reaches the callback
    // that belongs to the application's call, with player number 0 and empty tables.
    if (!reportJoinResult(0, none, none, mPendingErrorCode, mPendingErrorString))
        CLIENT_LOG(DebugLevel::ERRORS, "onConnectToMasterFinished()", u"unexpected cached join type value");
    // Without this reset, the next ordinary leave would be reported as a failed join again.
    mPendingErrorCode = 0;
    mPendingErrorString = JString();
}

// ---- regions

bool Client::opGetRegions(bool encrypted, const JString& appID) { return mPeer->opGetRegions(encrypted, appID); }

void Client::onRegionListResponse(const OperationResponse& response) {
    if (response.getReturnCode()) {
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"GetRegions failed with errorcode %d: %ls.",
                   int(response.getReturnCode()), response.getDebugMessage().cstr());
        return;
    }
    // Codes and servers are parallel lists: the region at index i is reached for pinging through
    // the server at index i. Both are stored before the listener or the ping search uses them.
    mRegionCodes = clientStrings(response.getParameterForCode(ParameterCode::REGION));
    mRegionServers = clientStrings(response.getParameterForCode(ParameterCode::ADDRESS));
    switch (mRegionSelectionMode) {
    case RegionSelectionMode::SELECT: mListener.onRegionListReceived(mRegionCodes, mRegionServers); break;
    case RegionSelectionMode::PING:
        // The ping search runs once per client: authenticateWithRegion() keeps the winner in
        // mBestRegion, and later passes through the name server reuse it without pinging.
        if (!mBestRegion.length()) {
            // Without regions to ping the search would never end.
            if (mRegionCodes.isEmpty() || mRegionCodes.getSize() < mRegionServers.getSize()) authenticateWithRegion(0);
            else pingBestRegion(kClientDefaultPings);
        } else {
            mSelectedRegion = mBestRegion;
            authenticate();
        }
        break;
    default: authenticateWithRegion(0); break;
    }
}

void Client::authenticateWithRegion(unsigned int index) {
    // A list without that region, or with fewer codes than servers, names no
    // region to authenticate with.
    if (index >= mRegionCodes.getSize() || mRegionCodes.getSize() < mRegionServers.getSize()) {
        CLIENT_LOG(DebugLevel::ERRORS, "authenticateWithRegion()", u"the region list holds no region %u", index);
        handleConnectFailure(mState, ErrorCode::INTERNAL_SERVER_ERROR, JString(u"No region to connect to"));
        return;
    }
    // Stored before authenticate(), which sends it along. In ping mode the region is remembered
    // too, so that the next region list needs no new search.
    mSelectedRegion = mRegionCodes[index];
    if (mRegionSelectionMode == RegionSelectionMode::PING) mBestRegion = mSelectedRegion;
    authenticate();
}

bool Client::selectRegion(const JString& selectedRegion) {
    // In the other modes the client chooses the region itself and authenticates on its own, so a
    // call from the application would send a second request.
    if (mRegionSelectionMode != RegionSelectionMode::SELECT) {
        CLIENT_LOG(DebugLevel::ERRORS, "selectRegion()",
                   u"this function should only be called, when you have explicitly specified in the constructor to "
                   u"use RegionSelectionMode::SELECT.");
        return false;
    }
    // Taken as given, without a look at the received region list.
    mSelectedRegion = selectedRegion;
    return authenticate();
}

void Client::pingBestRegion(unsigned int pingsPerRegion) {
    CLIENT_LOG(DebugLevel::INFO, "pingBestRegion()", u"");
    // Starts the pings to each server and adds one empty result list for it. The lists share their
    // index with mRegionServers and mRegionCodes, which is how onPingResponse() gets from the best
    // average to a region.
    for (unsigned i = 0; i < mRegionServers.getSize(); ++i) {
        mPeer->pingServer(mRegionServers[i], pingsPerRegion);
        mPingResults.addElement(JVector<unsigned int>(pingsPerRegion, 10));
    }
    mPingsPerRegion = pingsPerRegion;
}

void Client::onPingResponse(const JString& address, unsigned int pingMs) {
    // Once a region is chosen the result lists are emptied, so answers that arrive late stop here
    // and cannot start a second authentication.
    if (mRegionServers.isEmpty() || mPingResults.isEmpty()) return;
    bool known = false;
    for (unsigned i = 0; i < mRegionServers.getSize() && i < mPingResults.getSize(); ++i)
        if (mRegionServers[i] == address) {
            mPingResults[i].addElement(pingMs);
            known = true;
        }
    if (!known) return;
    // Nothing is decided until each region has its full number of results; a single region still
    // short of them keeps the search waiting.
    for (unsigned i = 0; i < mPingResults.getSize(); ++i)
        if (mPingResults[i].getSize() < mPingsPerRegion) return;
    unsigned best = 0;
    unsigned bestAverage = 0;
    for (unsigned i = 0; i < mPingResults.getSize(); ++i) {
        unsigned sum = 0;
        // Just the first mPingsPerRegion results count, even if more came in while another region
        // was slower. The average is an integer: 40, 41, 42, 43 and 45 ms add up to 211, which
        // gives 42.
        for (unsigned j = 0; j < mPingsPerRegion; ++j) sum += mPingResults[i][j];
        const unsigned average = mPingsPerRegion ? sum / mPingsPerRegion : 0;
        // The strict comparison lets the earlier region win a tie; with averages of 42, 42 and 50
        // the index stays 0.
        if (i == 0 || average < bestAverage) {
            best = i;
            bestAverage = average;
        }
    }
    // Emptied before authenticating, as the first test of this method relies on it.
    mPingResults.removeAllElements();
    authenticateWithRegion(best);
}


// ---- rooms

bool Client::isOnGameServer() const {
    // A range test on the numeric order of the ClientState values. A state added between these
    // two, or a change of their order, alters which requests are refused and what create and join
    // requests contain.
    return mState >= ClientState::ConnectingToGameServer && mState <= ClientState::LeavingGameServer;
}

Hashtable Client::localPlayerPropertiesForRequest() {
    // The master gets an empty table; custom player properties go out with the second request, the
    // one that enters the room.
    return isOnGameServer() ? getLocalPlayer().getCustomProperties() : Hashtable();
}

void Client::putLocalPlayerName(Peer::Parameters& parameters) {
    const JString& name = getLocalPlayer().getName();
    if (!name.length()) return;
    // Starts from the properties already in the request, or from an empty table, and writes the
    // result back. Putting in a new table with just the name would drop the custom properties. An
    // empty name adds nothing.
    Hashtable properties = clientTable(parameters.getValue(ParameterCode::PLAYER_PROPERTIES));
    properties.put(makeByteKeyObject(Properties::Player::PLAYERNAME), makeStringObject(name));
    parameters.put(ParameterCode::PLAYER_PROPERTIES, ValueObject<Hashtable>(properties));
}

// Replaces the current room. The new one is created before the old one is destroyed, and the old
// one goes back to the factory that made it, which may differ from the one getRoomFactory()
// returns now. References to the previous room are invalid afterwards.
void Client::setCurrentRoom(const JString& name, const Hashtable& properties, const JVector<JString>& propsListedInLobby,
                            int playerTtl, int emptyRoomTtl) {
    MutableRoom* const old = mCurrentRoom;
    MutableRoomFactory* const oldFactory = mRoomFactory;
    mRoomFactory = getRoomFactory();
    mCurrentRoom = mRoomFactory->create(name, properties, this, propsListedInLobby, playerTtl, emptyRoomTtl);
    if (old) oldFactory->destroy(old);
    // The local player would otherwise still point at the released room.
    if (mLocalPlayer) mLocalPlayer->setRoom(mCurrentRoom);
}

// Makes the local room from the application's full options, even when the request to the master
// was sent without custom properties. The room thus stores them until currentRoomOptions() reads
// them back for the game server.
void Client::setCurrentRoomFromOptions(const JString& name, const RoomOptions& options) {
    // Only string keys pass the filter, so a custom property cannot collide with the byte keys
    // added next.
    Hashtable properties = Utils::filterCustomProperties(options.getCustomRoomProperties());
    properties.put(makeByteKeyObject(Properties::Room::IS_OPEN), ValueObject<bool>(options.getIsOpen()));
    properties.put(makeByteKeyObject(Properties::Room::IS_VISIBLE), ValueObject<bool>(options.getIsVisible()));
    properties.put(makeByteKeyObject(Properties::Room::MAX_PLAYERS), ValueObject<nByte>(options.getMaxPlayers()));
    properties.put(makeByteKeyObject(Properties::Room::PROPS_LISTED_IN_LOBBY),
                   clientStringArray(options.getPropsListedInLobby()));
    setCurrentRoom(name, properties, options.getPropsListedInLobby(), options.getPlayerTtl(), options.getEmptyRoomTtl());
}

RoomOptions Client::currentRoomOptions() {
    const MutableRoom& r = *getCurrentRoom();
    // Returned by value because sending the request again replaces the very room these values come
    // from. Lobby name and type stay at their defaults here; the application's values for them
    // went out with the first request, on the master.
    return RoomOptions(r.getIsVisible(), r.getIsOpen(), r.getMaxPlayers(), r.getCustomProperties(),
                       r.getPropsListedInLobby(), JString(), 0, r.getPlayerTtl(), r.getEmptyRoomTtl());
}

// Runs twice for one room: called by the application on the master, then by sendJoinOnGameServer()
// on the game server. The result true means the request was sent, while success or failure arrives
// later through onCreateRoomResult().
bool Client::opCreateRoom(const JString& gameID, const RoomOptions& options) {
    if (mState == ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opCreateRoom()", u"already in a gameroom");
        return false;
    }
    const Hashtable playerProperties = localPlayerPropertiesForRequest();
    RoomOptions sent = options;
    // The master's request goes without custom properties and without the names listed in the
    // lobby. The full set follows on the game server, read from the room stored below.
    if (!isOnGameServer()) sent.setCustomRoomProperties(Hashtable()).setPropsListedInLobby(JVector<JString>());
    // A copy, because gameID may refer to a string inside the client, such as the current room's
    // name, which would vanish when the room is replaced further down.
    const JString name = gameID;
    mRoomName = name;
    Peer::Parameters parameters = mPeer->buildCreateRoomParameters(name, &sent, playerProperties);
    putLocalPlayerName(parameters);
    if (!opCustom(Photon::OperationRequest(OperationCode::CREATE_ROOM, parameters), true, 0, false)) return false;
    // The current room is replaced after the request has gone out; if sending fails, the previous
    // room stays.
    setCurrentRoomFromOptions(name, options);
    // The repeat on the game server must not touch the type: it decides which callback gets the
    // result.
    if (mState != ClientState::JoiningRoom) mCachedJoinType = JoinType::CREATE_ROOM;
    return true;
}

bool Client::opJoinOrCreateRoom(const JString& gameID, const RoomOptions& options, int cacheSliceIndex) {
    if (mState == ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opJoinOrCreateRoom()", u"already in a gameroom");
        return false;
    }
    // Works like opCreateRoom(), with a join request that also allows the room to be created. The
    // cache slice index is sent on the game server only; the master's request carries 0.
    const bool onGameServer = isOnGameServer();
    const Hashtable playerProperties = localPlayerPropertiesForRequest();
    RoomOptions sent = options;
    if (!onGameServer) sent.setCustomRoomProperties(Hashtable()).setPropsListedInLobby(JVector<JString>());
    const JString name = gameID;
    mRoomName = name;
    Peer::Parameters parameters = mPeer->buildJoinRoomParameters(name, &sent, playerProperties, true, 0,
                                                                 onGameServer ? cacheSliceIndex : 0);
    putLocalPlayerName(parameters);
    // A join needs a room name, so an empty one ends here with nothing sent and the current room
    // unchanged.
    if (!name.length()) return false;
    if (!opCustom(Photon::OperationRequest(OperationCode::JOIN_ROOM, parameters), true, 0, false)) return false;
    setCurrentRoomFromOptions(name, options);
    // Kept for the second request, in which sendJoinOnGameServer() passes it on to the game
    // server.
    mCachedCacheSliceIndex = cacheSliceIndex;
    if (mState != ClientState::JoiningRoom) mCachedJoinType = JoinType::JOIN_OR_CREATE_ROOM;
    return true;
}

// Joins an existing room by name. Unlike opJoinOrCreateRoom() it does not let the server create
// one, and it sends default options since the room already has its own. It also serves as the
// second half of a random join.
bool Client::opJoinRoom(const JString& gameID, int playerNumber, int cacheSliceIndex) {
    if (mState == ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opJoinRoom()", u"already in a gameroom");
        return false;
    }
    const bool onGameServer = isOnGameServer();
    const Hashtable playerProperties = localPlayerPropertiesForRequest();
    const RoomOptions defaults;
    const JString name = gameID;
    mRoomName = name;
    Peer::Parameters parameters = mPeer->buildJoinRoomParameters(name, &defaults, playerProperties, false,
                                                                 playerNumber, onGameServer ? cacheSliceIndex : 0);
    putLocalPlayerName(parameters);
    if (!name.length()) return false;
    if (!opCustom(Photon::OperationRequest(OperationCode::JOIN_ROOM, parameters), true, 0, false)) return false;
    // Nothing is known yet about the room but its name; its properties are filled in when the game
    // server answers.
    setCurrentRoom(name, Hashtable(), JVector<JString>(), 0, 0);
    mCachedPlayerNumber = playerNumber;
    mCachedCacheSliceIndex = cacheSliceIndex;
    // Matters most for a random join, whose second request comes through here. If JOIN_ROOM were
    // stored then, the result would go to onJoinRoomResult() instead of onJoinRandomRoomResult().
    if (mState != ClientState::JoiningRoom) mCachedJoinType = JoinType::JOIN_ROOM;
    return true;
}

bool Client::opJoinRandomRoom(const Hashtable& customRoomProperties, nByte maxPlayers, nByte matchmakingMode,
                              const JString& lobbyName, nByte lobbyType, const JString& sqlLobbyFilter) {
    if (mState == ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opJoinRandomRoom()", u"already in a gameroom");
        return false;
    }
    if (!mPeer->opJoinRandomRoom(customRoomProperties, maxPlayers, matchmakingMode, lobbyName, lobbyType,
                                 sqlLobbyFilter))
        return false;
    // The server picks the room, so the local one has no name for now. onRoomResponseOnMaster()
    // stores the name it chose, and opJoinRoom() on the game server then replaces this room with a
    // named one.
    setCurrentRoom(JString(), Utils::filterCustomProperties(customRoomProperties), JVector<JString>(), 0, 0);
    if (mState != ClientState::JoiningRoom) mCachedJoinType = JoinType::JOIN_RANDOM_ROOM;
    return true;
}

bool Client::opLeaveRoom(bool willComeBack) {
    if (mState != ClientState::InRoom) {
        CLIENT_LOG(DebugLevel::ERRORS, "opLeaveRoom()", u"no gameroom is currently joined");
        return false;
    }
    // A player who wants to come back does not send a leave request; the connection is simply
    // dropped. The DISCONNECT status then leads to the master, where onLeaveRoomResult() is
    // reported. Otherwise the client waits for the answer to the leave request, and
    // onLeaveRoomResponse() makes the hop.
    if (willComeBack) {
        mState = ClientState::LeavingGameServer;
        mPeer->disconnect();
        return true;
    }
    if (!mPeer->opLeaveRoom(false)) return false;
    mState = ClientState::LeavingRoom;
    return true;
}

void Client::sendJoinOnGameServer() {
    const JString name = mRoomName;
    // Repeats the master's request from what was cached there. A random join has become a join by
    // name with player number 0 and cache slice 0, because the master has already picked the room.
    switch (mCachedJoinType) {
    case JoinType::JOIN_RANDOM_ROOM: opJoinRoom(name, 0, 0); break;
    case JoinType::JOIN_ROOM: opJoinRoom(name, mCachedPlayerNumber, mCachedCacheSliceIndex); break;
    case JoinType::JOIN_OR_CREATE_ROOM: opJoinOrCreateRoom(name, currentRoomOptions(), mCachedCacheSliceIndex); break;
    case JoinType::CREATE_ROOM: opCreateRoom(name, currentRoomOptions()); break;
    default: break;
    }
}

void Client::rebuildLocalPlayer(int number) {
    // Replaces the local player by a new one with the given number and the same name and custom
    // properties. It is called with the number the game server assigned and with -1 after leaving.
    // References from getLocalPlayer() taken before the call are invalid afterwards.
    MutablePlayer& old = getLocalPlayer();
    // A room that still lists the old player must not keep a released one.
    MutableRoom* room = mCurrentRoom;
    // The pointers are compared, not just the numbers, so an entry that belongs to another player
    // object is left alone.
    if (room && room->getPlayerForNumber(room->getLocalPlayerNumber()) == &old) room->removePlayer(old.getNumber());
    Hashtable properties = old.getCustomProperties();
    // The factory takes no separate name; it travels in the property table under its byte key.
    // Without this line the new player would lose it.
    properties.put(makeByteKeyObject(Properties::Player::PLAYERNAME), makeStringObject(old.getName()));
    MutablePlayerFactory* const oldFactory = mPlayerFactory;
    mPlayerFactory = getPlayerFactory();
    mLocalPlayer = mPlayerFactory->create(number, properties, mCurrentRoom, this);
    // Released last, by the factory that made it and not by the one just fetched.
    oldFactory->destroy(&old);
}

bool Client::reportJoinResult(int localPlayerNumber, const Hashtable& roomProperties, const Hashtable& playerProperties,
                              int errorCode, const JString& errorString) {
    // The cached type, not the operation code, selects the callback, since a random join ends with
    // the answer to a plain join. False means that no known type was cached and no callback was
    // made.
    switch (mCachedJoinType) {
    case JoinType::JOIN_RANDOM_ROOM:
        mListener.onJoinRandomRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JOIN_ROOM:
        mListener.onJoinRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JOIN_OR_CREATE_ROOM:
        mListener.onJoinOrCreateRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::CREATE_ROOM:
        mListener.onCreateRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    default: return false;
    }
    return true;
}

void Client::onRoomResponseOnMaster(const OperationResponse& response) {
    const nByte op = response.getOperationCode();
    const int code = response.getReturnCode();
    const JString& message = response.getDebugMessage();
    const Hashtable none;
    // A refusal on the master can be reported at once: the client has not left, so mState stays as
    // it is and nothing has to be parked.
    if (code) {
        const char16_t* what = op == OperationCode::JOIN_RANDOM_ROOM ? u"opJoinRandomRoom"
                               : op == OperationCode::JOIN_ROOM      ? u"opJoinRoom"
                                                                     : u"opCreateRoom";
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()",
                   u"%ls failed with errorcode %d: %ls. Client is therefore staying on masterserver!", what, code,
                   message.cstr());
        if (op == OperationCode::JOIN_RANDOM_ROOM) mListener.onJoinRandomRoomResult(0, none, none, code, message);
        else if (op == OperationCode::JOIN_ROOM) mListener.onJoinRoomResult(0, none, none, code, message);
        else mListener.onCreateRoomResult(0, none, none, code, message);
        return;
    }
    const JString name = ValueObject<JString>(response.getParameterForCode(ParameterCode::ROOM_NAME)).getDataCopy();
    // The server's name is taken for a random join, and for a create request if it sends one,
    // which covers rooms created without a name. For a join by name the requested name stays.
    if (op == OperationCode::JOIN_RANDOM_ROOM || (op == OperationCode::CREATE_ROOM && name.length())) mRoomName = name;
    mGameServerAddress = ValueObject<JString>(response.getParameterForCode(ParameterCode::ADDRESS)).getDataCopy();
    // The address is stored by now; the DISCONNECT status uses it to connect to the game server,
    // where onAuthenticated() repeats the request.
    mState = ClientState::LeavingMaster;
    mPeer->disconnect();
}

void Client::onRoomResponseOnGameServer(const OperationResponse& response) {
    const int code = response.getReturnCode();
    if (code) {
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()",
                   u"%ls failed with errorcode %d: %ls. Client is therefore returning to masterserver!",
                   response.getOperationCode() == OperationCode::CREATE_ROOM ? u"opCreateRoom" : u"opJoinRoom", code,
                   response.getDebugMessage().cstr());
        // The listener is not told yet. It hears of the error from onConnectToMasterFinished(),
        // when the client is back in the master's lobby and can try another room.
        handleConnectFailure(mState, code, response.getDebugMessage());
        return;
    }
    mState = ClientState::InRoom;
    const int number = ValueObject<int>(response.getParameterForCode(ParameterCode::ACTOR_NR)).getDataCopy();
    MutableRoom& room = *getCurrentRoom();
    // The player held so far has a number from before this join, so it is rebuilt with the
    // assigned one before it is entered in the room.
    rebuildLocalPlayer(number);
    // One player per number: a listed one of the new number gives way.
    room.removePlayer(number);
    room.addLocalPlayer(*mLocalPlayer);
    Hashtable roomProperties = clientTable(response.getParameters().getValue(makeByteKeyObject(ParameterCode::ROOM_PROPERTIES)));
    const Hashtable players =
        clientTable(response.getParameters().getValue(makeByteKeyObject(ParameterCode::PLAYER_PROPERTIES)));
    // A first pass enters each listed player in the room, so that the second pass below can apply
    // properties by number. The table's keys are the player numbers.
    for (unsigned i = 0; i < players.getSize(); ++i)
        room.addOrUpdatePlayer(ValueObject<int>(players.getKeyAt(i)).getDataCopy(), clientTable(&players.getValueAt(i)));
    // What the room and its players keep holds the well-known byte keys;
    // the listener hears only the custom properties.
    if (roomProperties.getSize()) {
        // The room gets the unfiltered table first. The other order would keep well-known entries,
        // such as the player limit, from reaching it.
        room.cacheProperties(roomProperties);
        roomProperties = Utils::removeNullValues(Utils::filterCustomProperties(roomProperties));
    }
    Hashtable playerTable;
    // Applies each player's full properties to the room and, in the same pass, builds the
    // listener's table: same keys, but custom entries without null values.
    for (unsigned i = 0; i < players.getSize(); ++i) {
        const Hashtable properties = clientTable(&players.getValueAt(i));
        room.updatePlayerProperties(ValueObject<int>(players.getKeyAt(i)).getDataCopy(), properties);
        playerTable.put(players.getKeyAt(i),
                        ValueObject<Hashtable>(Utils::removeNullValues(Utils::filterCustomProperties(properties))));
    }
    reportJoinResult(number, roomProperties, playerTable, 0, response.getDebugMessage());
}

void Client::onLeaveRoomResponse() {
    // The players of the left room go first, then the local player gets the number -1 again, the
    // same it has before joining any room. The disconnect leads back to the master, where
    // onLeaveRoomResult() follows.
    getCurrentRoom()->removeAllPlayers();
    rebuildLocalPlayer(-1);
    mFriendSearchPending = false;
    mState = ClientState::LeavingGameServer;
    mPeer->disconnect();
}

// ---- lobby, friends, statistics, groups, web calls

bool Client::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery) {
    if (isOnGameServer()) {
        CLIENT_LOG(DebugLevel::ERRORS, "opLobbyStats()", u"lobby stats can't be retrieved while being inside a game room");
        return false;
    }
    // Kept because the server may answer with counts alone. After a request for "a" and "b", the
    // peer counts 4 and 7 are then matched by position: 4 for "a" and 7 for "b".
    mLobbyStatsRequests = lobbiesToQuery;
    return mPeer->opLobbyStats(mLobbyStatsRequests);
}

void Client::onLobbyStatsResponse(const OperationResponse& response) {
    if (response.getReturnCode()) {
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"opLobbyStats failed with errorcode %d: %ls.",
                   int(response.getReturnCode()), response.getDebugMessage().cstr());
        return;
    }
    const Hashtable& p = response.getParameters();
    const JVector<int> peers = clientInts(p.getValue(makeByteKeyObject(ParameterCode::PEER_COUNT)));
    const JVector<int> rooms = clientInts(p.getValue(makeByteKeyObject(ParameterCode::GAME_COUNT)));
    JVector<LobbyStatsResponse> stats;
    if (!p.contains(makeByteKeyObject(ParameterCode::LOBBY_NAME))) {
        // Without names the answer follows the order of the request.
        for (unsigned i = 0; i < mLobbyStatsRequests.getSize(); ++i)
            stats.addElement(LobbyStatsResponse(mLobbyStatsRequests[i].getName(), mLobbyStatsRequests[i].getType(),
                                                clientAt(peers, i), clientAt(rooms, i)));
    } else {
        stats = clientLobbyStats(p);
    }
    mListener.onLobbyStatsResult(stats);
}

bool Client::opFindFriends(const JString* friendsToFind, short numFriendsToFind) {
    // One search at a time: the answer holds no names and is matched by index with mFriendsToFind,
    // so a second request would overwrite the list the first answer needs.
    if (isOnGameServer() || mFriendSearchPending) return false;
    mFriendsToFind.removeAllElements();
    // A null pointer or a count of 0 or less leaves the list empty.
    for (short i = 0; friendsToFind && i < numFriendsToFind; ++i) mFriendsToFind.addElement(friendsToFind[i]);
    mFriendSearchPending = mPeer->opFindFriends(friendsToFind, numFriendsToFind);
    return mFriendSearchPending;
}

void Client::onFindFriendsResponse(const OperationResponse& response) {
    // Cleared before the error test, so that a failed search does not block the next one.
    mFriendSearchPending = false;
    if (response.getReturnCode()) {
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"opFindFriends failed with errorcode %d: %ls.",
                   int(response.getReturnCode()), response.getDebugMessage().cstr());
        return;
    }
    // Parameter 1 holds the online flags and parameter 2 the room names, both in the order of the
    // names that were asked for.
    const Object* online = response.getParameters().getValue(makeByteKeyObject(1));
    const ValueObject<bool*> flags(online ? *online : Object());
    const bool* flag = flags.getDataAddress();
    const unsigned flagCount = flag && flags.getSize() > 0 ? unsigned(flags.getSize()) : 0;
    const JVector<JString> rooms = clientStrings(response.getParameterForCode(2));
    mFriendList.removeAllElements();
    // Stops at the shortest of the three lists: three names with two flags and three rooms give
    // two entries, and nothing is read past the flags.
    for (unsigned i = 0; i < mFriendsToFind.getSize() && i < flagCount && i < rooms.getSize(); ++i)
        mFriendList.addElement(FriendInfo(mFriendsToFind[i], flag[i], rooms[i]));
    mListener.onFindFriendsResult();
}

bool Client::opChangeInterestGroups(const JVector<nByte>* groupsToRemove, const JVector<nByte>* groupsToAdd) {
    // Groups belong to a joined room, so outside of one nothing is sent.
    if (mState != ClientState::InRoom) return false;
    return mPeer->opChangeInterestGroups(groupsToRemove, groupsToAdd);
}

bool Client::opWebRpc(const JString& uriPath) { return mPeer->opWebRpc(uriPath); }

void Client::onWebRpcResponse(const OperationResponse& response) {
    const int code = response.getReturnCode();
    // An error is logged but does not end the method: the listener gets the result either way and
    // must look at the code. It receives two codes, that of the operation itself and the one the
    // web service returned.
    if (code)
        CLIENT_LOG(DebugLevel::ERRORS, "onOperationResponse()", u"WebRpc failed with errorcode %d: %ls.", code,
                   response.getDebugMessage().cstr());
    Dictionary<Object, Object> returned;
    const Object data = response.getParameterForCode(ParameterCode::RPC_CALL_PARAMS);
    // Tested before the cast for the same reason as in clientDictionaryTable(). Without a
    // dictionary in the answer the listener gets an empty one.
    if (data.getType() == TypeCode::DICTIONARY && !data.getDimensions() && data.getData())
        returned.assign(*static_cast<const DictionaryBase*>(data.getData()));
    mListener.onWebRpcResult(code, response.getDebugMessage(),
                             ValueObject<JString>(response.getParameterForCode(ParameterCode::URI_PATH)).getDataCopy(),
                             ValueObject<int>(response.getParameterForCode(ParameterCode::RPC_CALL_RET_CODE)).getDataCopy(),
                             returned);
}

// ---- events

Room* Client::createRoomListEntry(const JString& roomName, const Hashtable& properties) {
    // Entries made here must be released through destroyRoomListEntry(), which uses the matching
    // deallocation.
    return MemoryManagement::allocateObject<Room>(roomName, properties);
}

void Client::destroyRoomListEntry(const Room* room) { MemoryManagement::deallocateObject(const_cast<Room*>(room)); }

void Client::clearRoomList() {
    // The list holds plain pointers that the client owns, so each room is destroyed before the
    // pointers are dropped. mRoomNames is emptied with it, because both lists share their index.
    for (unsigned i = 0; i < mRoomList.getSize(); ++i) destroyRoomListEntry(mRoomList[i]);
    mRoomList.removeAllElements();
    mRoomNames.removeAllElements();
}

void Client::onRoomListUpdate(const Hashtable& rooms) {
    // Applies changes to the existing list. A room marked as removed is destroyed if it is known
    // and ignored if not; an unknown room is added; a known one takes over the new properties in
    // place, so its pointer stays valid.
    for (unsigned i = 0; i < rooms.getSize(); ++i) {
        const Hashtable properties = clientTable(&rooms.getValueAt(i));
        const Object* removedValue = properties.getValue(makeByteKeyObject(Properties::Room::REMOVED));
        const bool removed = removedValue && ValueObject<bool>(*removedValue).getDataCopy();
        const JString name = ValueObject<JString>(rooms.getKeyAt(i)).getDataCopy();
        const int index = mRoomNames.getIndexOf(name);
        if (removed && index >= 0) {
            // Destroyed before its pointer leaves the list, which holds the only reference. Both
            // lists lose the same index, or names and rooms would no longer match.
            destroyRoomListEntry(mRoomList[unsigned(index)]);
            mRoomList.removeElementAt(unsigned(index));
            mRoomNames.removeElementAt(unsigned(index));
        } else if (!removed && index < 0) {
            mRoomList.addElement(createRoomListEntry(name, properties));
            mRoomNames.addElement(name);
        } else if (!removed) {
            mRoomList[unsigned(index)]->cacheProperties(properties);
        }
    }
    mListener.onRoomListChanged();
}

void Client::onPropertiesChangedEvent(const Photon::EventData& eventData) {
    // The target number tells whose properties changed: 0 stands for the room, any other value for
    // the player with that number. One of the two tables below is therefore empty.
    const int target = ValueObject<int>(eventData.getParameterForCode(ParameterCode::TARGET_ACTOR_NR)).getDataCopy();
    const Object changesValue = eventData.getParameterForCode(ParameterCode::PROPERTIES);
    const Hashtable changes = clientTable(&changesValue);
    Hashtable roomChanges = target ? Hashtable() : changes;
    Hashtable playerChanges = target ? changes : Hashtable();
    if (roomChanges.getSize()) {
        // The room caches the unfiltered changes, well-known byte keys included; the listener's
        // copy is filtered afterwards.
        getCurrentRoom()->cacheProperties(roomChanges);
        roomChanges = Utils::removeNullValues(Utils::filterCustomProperties(roomChanges));
    }
    if (playerChanges.getSize()) {
        getCurrentRoom()->updatePlayerProperties(target, Hashtable(playerChanges));
        playerChanges = Utils::removeNullValues(Utils::filterCustomProperties(playerChanges));
    }
    if (playerChanges.getSize()) mListener.onPlayerPropertiesChanged(target, playerChanges);
    else mListener.onRoomPropertiesChanged(roomChanges);
}

void Client::onLobbyStatsEvent(const Photon::EventData& eventData) {
    mListener.onLobbyStatsChanged(clientLobbyStats(eventData.getParameters()));
}

// Updates the client's own data first and calls the listener afterwards, so that a callback which
// reads the room list, the counters or the players finds the new values.
void Client::onEvent(const Photon::EventData& eventData) {
    CLIENT_LOG(DebugLevel::INFO, "onEvent()", u"%ls", eventData.toString(false, false).cstr());
    const auto intAt = [&eventData](nByte key) { return ValueObject<int>(eventData.getParameterForCode(key)).getDataCopy(); };
    switch (eventData.getCode()) {
    case EventCode::LOBBY_STATS: onLobbyStatsEvent(eventData); break;
    case EventCode::APP_STATS:
        mPeerCount = intAt(ParameterCode::PEER_COUNT);
        mRoomCount = intAt(ParameterCode::GAME_COUNT);
        mMasterPeerCount = intAt(ParameterCode::MASTER_PEER_COUNT);
        mListener.onAppStatsChanged();
        break;
    case EventCode::GAME_LIST_UPDATE: {
        const Object rooms = eventData.getParameterForCode(ParameterCode::GAME_LIST);
        onRoomListUpdate(clientTable(&rooms));
        break;
    }
    // The full list replaces the old one, unlike GAME_LIST_UPDATE, which changes it. Room pointers
    // the application took from the list earlier are invalid after this.
    case EventCode::GAME_LIST: {
        clearRoomList();
        const Object value = eventData.getParameterForCode(ParameterCode::GAME_LIST);
        const Hashtable rooms = clientTable(&value);
        for (unsigned i = 0; i < rooms.getSize(); ++i) {
            const JString name = ValueObject<JString>(rooms.getKeyAt(i)).getDataCopy();
            mRoomList.addElement(createRoomListEntry(name, clientTable(&rooms.getValueAt(i))));
            mRoomNames.addElement(name);
        }
        mListener.onRoomListChanged();
        break;
    }
    case EventCode::CACHE_SLICE_CHANGED: mListener.onCacheSliceIndexChanged(intAt(ParameterCode::CACHE_SLICE_INDEX)); break;
    case EventCode::PROPERTIES_CHANGED: onPropertiesChangedEvent(eventData); break;
    case EventCode::LEAVE: {
        const int number = intAt(ParameterCode::ACTOR_NR);
        const bool inactive =
            ValueObject<bool>(eventData.getParameterForCode(ParameterCode::IS_INACTIVE)).getDataCopy();
        // An inactive player may return, so it stays in the room and is just marked; the others
        // are removed. If the number is unknown a warning is logged, and the listener is told all
        // the same.
        const bool found = inactive ? getCurrentRoom()->setPlayerInactive(number, true)
                                    : getCurrentRoom()->removePlayer(number);
        if (!found)
            CLIENT_LOG(DebugLevel::WARNINGS, "onEvent()",
                       u"EventCode::LEAVE - player %d who is leaving the room, has not been found in list of players, "
                       u"who are currently in the room",
                       number);
        mListener.onPlayerLeft(number, inactive);
        break;
    }
    case EventCode::JOIN: {
        const int number = intAt(ParameterCode::ACTOR_NR);
        // The local player is entered in the room by onRoomResponseOnGameServer(), so the event
        // for its own join must not add it a second time.
        if (number != getLocalPlayer().getNumber()) {
            const Object properties = eventData.getParameterForCode(ParameterCode::PLAYER_PROPERTIES);
            getCurrentRoom()->addOrUpdatePlayer(number, clientTable(&properties));
        }
        const Object actors = eventData.getParameterForCode(ParameterCode::ACTOR_LIST);
        // The lookup has to come after the player was added above; otherwise a newcomer would not
        // be found.
        mListener.onPlayerJoined(number, clientInts(&actors), getCurrentRoom()->getPlayerForNumber(number));
        break;
    }
    default:
        // Codes not handled above are taken as the application's own events and passed on with the
        // sender's number and the content. An application must therefore avoid the codes listed in
        // this switch.
        mListener.onCustomEvent(intAt(ParameterCode::ACTOR_NR), eventData.getCode(),
                                eventData.getParameterForCode(ParameterCode::DATA));
        break;
    }
}

// ---- pass-through and typed operations

void Client::service(bool dispatch) { mPeer->service(dispatch); }
void Client::serviceBasic() { mPeer->serviceBasic(); }
// Create and join requests go through here too, after the local player's name has been put into
// their parameters.
bool Client::opCustom(const Photon::OperationRequest& request, bool sendReliable, nByte channelID, bool encrypt) {
    return mPeer->opCustom(request, sendReliable, channelID, encrypt);
}
bool Client::sendOutgoingCommands() { return mPeer->sendOutgoingCommands(); }
bool Client::sendAcksOnly() { return mPeer->sendAcksOnly(); }
bool Client::dispatchIncomingCommands() { return mPeer->dispatchIncomingCommands(); }
bool Client::establishEncryption() { return mPeer->establishEncryption(); }
void Client::fetchServerTimestamp() { mPeer->fetchServerTimestamp(); }
void Client::resetTrafficStats() { mPeer->resetTrafficStats(); }
void Client::resetStatsMaxima() { mPeer->resetStatsMaxima(); }
JString Client::statsToString() const { return mPeer->statsToString(false); }

bool Client::opRaiseEvent(bool reliable, int parameters, nByte eventCode, RaiseEventOptions options) {
    // The options are a copy, but the array of target players inside them is still the caller's
    // and must stay valid during the call.
    return mPeer->opRaiseEvent(reliable, parameters, eventCode, options);
}

bool Client::opRaiseEvent(bool reliable, const nByte* parameters, int size, nByte eventCode,
                          RaiseEventOptions options) {
    return mPeer->opRaiseEvent(reliable, parameters, size, eventCode, options);
}

bool Client::opSetPlayerProperties(int playerNumber, const Hashtable& properties) {
    // Just sends the request outside of which nothing changes here: the cached player is updated
    // when a PROPERTIES_CHANGED event arrives.
    if (mState != ClientState::InRoom) return false;
    return mPeer->opSetPlayerProperties(playerNumber, properties);
}

bool Client::opSetRoomProperties(const Hashtable& properties, bool webForward) {
    // Refused outside a room. The cached room keeps its old values until a PROPERTIES_CHANGED
    // event brings new ones.
    if (mState != ClientState::InRoom) return false;
    return mPeer->opSetRoomProperties(properties, webForward);
}

// ---- local player, room, settings

MutablePlayerFactory* Client::getPlayerFactory() const {
    // One factory shared by all clients that use this default. It lives until the program ends, so
    // the pointer must not be deleted.
    static MutablePlayerFactory factory;
    return &factory;
}

MutableRoomFactory* Client::getRoomFactory() const {
    static MutableRoomFactory factory;
    return &factory;
}

MutablePlayer& Client::getLocalPlayer() {
    // Created on first use with the number -1, which stands for not having joined a room. The
    // factory is remembered, since the player must be destroyed by the one that made it.
    if (!mLocalPlayer) {
        mPlayerFactory = getPlayerFactory();
        mLocalPlayer = mPlayerFactory->create(-1, Hashtable(), mCurrentRoom, this);
    }
    return *mLocalPlayer;
}

MutableRoom* Client::getCurrentRoom() {
    // Never returns null: without a room a nameless, empty one is created, which is why the event
    // handlers use the result without a test. A room object therefore does not prove that the
    // client is in a room; mState tells that.
    if (!mCurrentRoom) {
        mRoomFactory = getRoomFactory();
        mCurrentRoom = mRoomFactory->create(JString(), Hashtable(), this, JVector<JString>(), 0, 0);
    }
    return mCurrentRoom;
}

void Client::setCRCEnabled(bool crcEnabled) { mPeer->setCRCEnabled(crcEnabled); }

bool Client::setDebugOutputLevel(int debugLevel) {
    const bool own = mLogger.setLevel(debugLevel);
    // The peer's call stands first in the expression, so its level is set even if the client's own
    // logger refused the value. The result is true when both accepted it.
    return mPeer->setDebugOutputLevel(debugLevel) && own;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
