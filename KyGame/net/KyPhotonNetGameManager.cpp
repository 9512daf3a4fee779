/*
 * Carries the game's online matches over Photon. Each flow (create, join, join a friend, search
 * rooms) is a chain of steps: the region is looked up over HTTP, the client connects, and each
 * further request leaves its continuation in a slot that the matching Photon callback takes out
 * and runs. tick drives both the HTTP request and the client. During play the peer list is brought
 * into line with the room on each play tick, and messages are exchanged with the peers in it.
 * Entering Idle raises the generation, empties the slots and drops the client, which abandons a
 * flow still under way.
 */
#include "KyPhotonNetGameManager.h"

#include "KyFontMacros.h"
#include "KyGameServicesManager.h"
#include "KyHttpClient.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyOnlineMatchChoice.h"
#include "KyStringDB.h"
#include "KyStringUtil.h"
#include "KySys.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"
#include "Room.h"

#include <algorithm>

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::JVector;
using ExitGames::Common::Object;
using ExitGames::Common::ValueObject;
using ExitGames::LoadBalancing::AuthenticationValues;
using ExitGames::LoadBalancing::Client;
using ExitGames::LoadBalancing::RaiseEventOptions;
using ExitGames::LoadBalancing::RoomOptions;

namespace {
// Falls back to the id itself when there is no string database, so callers get some text either
// way.
std::string photonText(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string(id);
}

void photonSearchStatus(const char* id) {
    if (KyFontMacros* macros = KyFontMacros::instance())
        macros->setMacro("SEARCH_MATCH_STATUS", photonText(id).c_str());
}

// The temporary UTF-8 text lives until the std::string has copied it, so no pointer into it
// escapes.
std::string photonUtf8(const JString& text) { return text.toUTF8().cstr(); }

// The string value of a property table's member, else empty.
std::string photonStringProperty(const Hashtable& table, const char* key) {
    const Object* value = table.getValue(JString(key));
    return value ? photonUtf8(value->stringValue()) : std::string();
}

// The int value of a member when it is a single int.
bool photonIntProperty(const Hashtable& table, const char* key, int& out) {
    const Object* value = table.getValue(JString(key));
    // A value of another type, or an array of ints, counts as missing; out is then left as it was.
    if (!value || value->getType() != 'i' || value->getDimensions() != 0) return false;
    out = value->intValue();
    return true;
}

const KyGameServicesManager* photonServices() { return KyGameServicesManager::instance(); }

std::string photonAuthType() {
    const KyGameServicesManager* s = photonServices();
    return s ? s->getAuthenticationType() : std::string();
}
}  // namespace

KyPhotonNetGameManager::KyPhotonNetGameManager() {
    // Registers the object under the base class too, so code that knows only KyNetGameManager
    // reaches this one.
    KyNetGameManager::s_instance = this;
    // Maps Photon's error codes to ids of translated texts; a code without an entry falls to the
    // unknown-error text in getErrorId.
    m_errorIds = {
        {-3, "Photon_Error_OPERATION_DENIED"},
        {-2, "Photon_Error_OPERATION_INVALID"},
        {-1, "Photon_Error_INTERNAL_SERVER_ERROR"},
        {1023, "Photon_Error_EXCEPTION_ON_CONNECT"},
        {1024, "Photon_Error_CONNECT"},
        {1025, "Photon_Error_DISCONNECT"},
        {1026, "Photon_Error_EXCEPTION"},
        {1027, "Photon_Error_QUEUE_OUTGOING_RELIABLE_WARNING"},
        {1029, "Photon_Error_QUEUE_OUTGOING_UNRELIABLE_WARNING"},
        {1030, "Photon_Error_SEND_ERROR"},
        {1031, "Photon_Error_QUEUE_OUTGOING_ACKS_WARNING"},
        {1033, "Photon_Error_QUEUE_INCOMING_RELIABLE_WARNING"},
        {1035, "Photon_Error_QUEUE_INCOMING_UNRELIABLE_WARNING"},
        {1037, "Photon_Error_QUEUE_SENT_WARNING"},
        {1039, "Photon_Error_INTERNAL_RECEIVE_EXCEPTION"},
        {1040, "Photon_Error_TIMEOUT_DISCONNECT"},
        {1041, "Photon_Error_DISCONNECT_BY_SERVER"},
        {1042, "Photon_Error_DISCONNECT_BY_SERVER_USER_LIMIT"},
        {1043, "Photon_Error_DISCONNECT_BY_SERVER_LOGIC"},
        {1048, "Photon_Error_ENCRYPTION_ESTABLISHED"},
        {1049, "Photon_Error_ENCRYPTION_FAILED_TO_ESTABLISH"},
        {32744, "Photon_Error_EXTERNAL_HTTP_CALL_FAILED"},
        {32745, "Photon_Error_HTTP_LIMIT_REACHED"},
        {32746, "Photon_Error_JOIN_FAILED_FOUND_ACTIVE_JOINER"},
        {32747, "Photon_Error_JOIN_FAILED_FOUND_EXCLUDED_USER_ID"},
        {32748, "Photon_Error_JOIN_FAILED_WITH_REJOINER_NOT_FOUND"},
        {32749, "Photon_Error_JOIN_FAILED_FOUND_INACTIVE_JOINER"},
        {32750, "Photon_Error_JOIN_FAILED_PEER_ALREADY_JOINED"},
        {32751, "Photon_Error_PLUGIN_MISMATCH"},
        {32752, "Photon_Error_PLUGIN_REPORTED_ERROR"},
        {32753, "Photon_Error_AUTHENTICATION_TOKEN_EXPIRED"},
        {32755, "Photon_Error_CUSTOM_AUTHENTICATION_FAILED"},
        {32756, "Photon_Error_INVALID_REGION"},
        {32757, "Photon_Error_MAX_CCU_REACHED"},
        {32758, "Photon_Error_GAME_DOES_NOT_EXIST"},
        {32760, "Photon_Error_NO_MATCH_FOUND"},
        {32761, "Photon_Error_USER_BLOCKED"},
        {32762, "Photon_Error_SERVER_FULL"},
        {32763, "Photon_Error_ALREADY_MATCHED"},
        {32764, "Photon_Error_GAME_CLOSED"},
        {32765, "Photon_Error_GAME_FULL"},
        {32766, "Photon_Error_GAME_ID_ALREADY_EXISTS"},
        {32767, "Photon_Error_INVALID_AUTHENTICATION"},
    };
}

KyPhotonNetGameManager::~KyPhotonNetGameManager() {
    deletePeers();
    // The client was built with this object as its listener, so it goes while the object is still
    // whole.
    m_client.reset();
    if (m_regionRequest)
        if (KyHttpClient* http = KyHttpClient::instance()) http->releaseRequest(m_regionRequest);
    m_regionRequest = nullptr;
}

bool KyPhotonNetGameManager::init() { return KyNetGameManager::init(); }

void KyPhotonNetGameManager::release() {
    m_client.reset();
    KyNetGameManager::release();
}

void KyPhotonNetGameManager::resetInstance() {
    KySystemComponentT<KyPhotonNetGameManager, KyNetGameManager>::resetInstance();
    if (KyNetGameManager::s_instance == this) KyNetGameManager::s_instance = nullptr;
}

const char* KyPhotonNetGameManager::getErrorId(int code) const {
    // Requests that could not even be started are passed on as code 0, which has no entry and so
    // gives the unknown-error id.
    const auto it = m_errorIds.find(code);
    return it == m_errorIds.end() ? "NetGame_Error_Unknown" : it->second.c_str();
}

std::unique_ptr<Client> KyPhotonNetGameManager::makeClient(const JString& applicationId, const JString& version) {
    // With SELECT the client does not choose a region itself: it hands over the list and waits
    // until onRegionListReceived names one.
    return std::make_unique<Client>(*this, applicationId, version, ExitGames::Photon::PhotonPeer::PROTOCOL_UDP, true,
                                    ExitGames::LoadBalancing::RegionSelectionMode::SELECT);
}

void KyPhotonNetGameManager::requestAuthenticationValues(
    const std::function<void(bool ok, const AuthenticationValues& values)>& next) {
    // Answers at once with empty values; authenticateAndConnect then puts in the user id itself.
    next(true, AuthenticationValues());
}

// --- tick and the region -------------------------------------------------

void KyPhotonNetGameManager::tick(float dt) {
    KyNetGameManager::tick(dt);
    // The region comes first: its continuation may create the client and start connecting, and the
    // new client is then serviced in the same tick. service(true) also dispatches what has
    // arrived, so the callbacks below run from here.
    if (m_regionRequest) finishRegionRequest();
    if (m_client) m_client->service(true);
}

void KyPhotonNetGameManager::serviceConnection() {
    // Passing false keeps the connection's traffic going without dispatching received events, so
    // no callback or flow step runs from this call.
    if (m_client) m_client->service(false);
}

void KyPhotonNetGameManager::finishRegionRequest() {
    KyHttpClient* http = KyHttpClient::instance();
    // A missing HTTP client counts as a failed request, so the waiting flow gets its answer
    // instead of hanging.
    const KyHttpRequest::Status status = http ? http->getStatus(m_regionRequest) : KyHttpRequest::kFailed;
    if (status == KyHttpRequest::kPending) return;
    if (status == KyHttpRequest::kDone) {
        KyJsonContainer answer;
        KyJsonReader reader;
        if (reader.loadFromString(answer, http->getResponse(m_regionRequest))) {
            const KyJsonContainer& region = answer["Region"];
            // Only a string is taken. On a failed request, unreadable JSON or another type
            // m_region stays empty, and the flow is told that no region was found.
            if (region.getType() == KyJsonContainer::kString) m_region = region.asString();
        }
    }
    // Released only after the response text has been parsed.
    if (http) http->releaseRequest(m_regionRequest);
    m_regionRequest = nullptr;
    // The continuation is taken out before it runs, since it may start a new lookup that fills the
    // same member. The explicit reset is needed because a moved-from std::function is not
    // guaranteed to be empty.
    std::function<void(bool)> next = std::move(m_regionNext);
    m_regionNext = nullptr;
    // A flow given up since (Idle entered) keeps only the region.
    if (next && m_regionGeneration == m_generation) next(!m_region.empty());
}

void KyPhotonNetGameManager::lookUpRegion(std::function<void(bool found)> next) {
    // A region once found is kept for later flows, which then go on at once within this call.
    if (!m_region.empty()) {
        next(true);
        return;
    }
    m_regionNext = std::move(next);
    // Remembers which flow is asking. If it is generation 4 and Idle raises that to 5, the answer
    // no longer starts anything, unless a newer flow has come here and stored 5.
    m_regionGeneration = m_generation;
    if (m_regionRequest) return;  // the answer already asked for serves this flow
    KyHttpClient* http = KyHttpClient::instance();
    if (!http) {
        std::function<void(bool)> fail = std::move(m_regionNext);
        m_regionNext = nullptr;
        fail(false);
        return;
    }
    KyJsonContainer body;
    body.makeObject();
    body["CodeType"].putValue("ISO2");
    const KySys* sys = KySys::instance();
    // The service is sent the country code as a compact JSON object; without KySys the code is an
    // empty string.
    body["Code"].putValue(sys ? sys->getCountry() : std::string());
    std::string text;
    KyJsonWriter writer;
    writer.configCompact(true);
    writer.saveToString(body, text);
    m_regionRequest = http->createRequest();
    http->setHeader(m_regionRequest, "Content-Type", "application/json");
    // The header wants the length in bytes, which is what size() gives for UTF-8 text.
    http->setHeaderInt(m_regionRequest, "Content-Length", int32_t(text.size()));
    http->sendPost(m_regionRequest, (m_settings.webServiceHost + kRegionPath).c_str(), text);
}

// --- the client and the connect ------------------------------------------

void KyPhotonNetGameManager::createClient() {
    // An existing client is reused; onIdleEnter is what drops it between flows.
    if (m_client) return;
    m_nameServerAddress = m_settings.nameServerHost;
    std::string version = KyStringUtil::format("%s - %s", photonAuthType().c_str(), "1.1.1");
    // Photon keeps players with different application versions apart, so the authentication type
    // in this text separates them as well. The text is cut to 63 characters.
    if (version.size() > 63) version.resize(63);
    m_client = makeClient(JString(m_settings.applicationId.c_str()), JString(version.c_str()));
    m_client->setCRCEnabled(true);
    m_client->setDebugOutputLevel(2);
}

std::string KyPhotonNetGameManager::authTypeDotId(const std::string& id) const {
    // The own user id and the ids of friends are built here in the same form, "type.id"; Photon
    // finds a friend only if both sides agree on it. buildMatchList takes the type off again.
    std::string text = photonAuthType() + "." + id;
    if (text.size() > 127) text.resize(127);
    return text;
}

void KyPhotonNetGameManager::authenticateAndConnect(Step next) {
    // Connecting only starts here. The result arrives in onConnectResult, which runs the step left
    // in m_connectNext.
    requestAuthenticationValues([this, next](bool ok, const AuthenticationValues& given) {
        if (!ok) {
            showError("Photon_Error_UNABLE_TO_AUTHORIZE");
            reportMatchFailure();
            return;
        }
        const KyGameServicesManager* services = photonServices();
        const std::string authId = services ? services->getUserId() : std::string();
        const char* const names[] = {"Platform", "AuthType", "GamerID"};
        const std::string texts[] = {"Steam", photonAuthType(), authId};
        // Set before connecting, so the properties are there when a room is entered; fillPeer on
        // the other machines reads them under the same three names.
        for (int i = 0; i < 3; ++i) {
            Hashtable property;
            property.put(JString(names[i]), JString(texts[i].c_str()));
            m_client->getLocalPlayer().putCustomProperties(property);
        }
        AuthenticationValues values(given);
        // Set after copying the given values, so this user id replaces one that came with them.
        values.setUserID(JString(authTypeDotId(authId).c_str()));
        const std::string user = services ? services->getGamerTag() : std::string();
        // False means the attempt was not started and no callback will follow, so the step is told
        // of the failure directly, with code 0.
        if (m_client->connect(values, JString(user.c_str()), JString(m_nameServerAddress.c_str()), 0))
            m_connectNext = next;
        else
            next(false, 0);
    });
}

void KyPhotonNetGameManager::plainConnect(Step next) {
    // Connects without user id or player name, which the room search uses; success and failure are
    // passed on as in authenticateAndConnect.
    if (m_client->connect(AuthenticationValues(), JString(), JString(m_nameServerAddress.c_str()), 0))
        m_connectNext = std::move(next);
    else
        next(false, 0);
}

void KyPhotonNetGameManager::finishConnected(bool ok, int errorCode) {
    if (ok) {
        // The room callbacks store the player number before this runs. Number 3 becomes "3", the
        // same form onPlayTick gives to peer ids.
        reportMatchConnected(KyStringUtil::format("%d", m_localPlayerNumber));
        return;
    }
    showError(getErrorId(errorCode));
    reportMatchFailure();
}

// --- the flows -----------------------------------------------------------

void KyPhotonNetGameManager::connectForMatch(std::function<void()> inMaster) {
    // The shared beginning of the create, join and friend flows. inMaster runs only after region,
    // client and connection have all succeeded; a failure on the way shows its error, reports the
    // match as failed and ends the chain.
    lookUpRegion([this, inMaster](bool found) {
        if (!found) {
            showError("Photon_Error_UNABLE_TO_GET_REGION");
            reportMatchFailure();
            return;
        }
        // Made only once the region is known, because onRegionListReceived answers the client's
        // question with m_region.
        createClient();
        authenticateAndConnect([this, inMaster](bool ok, int errorCode) {
            if (!ok) {
                showError(getErrorId(errorCode));
                reportMatchFailure();
                return;
            }
            inMaster();
        });
    });
}

void KyPhotonNetGameManager::beginCreateMatch() {
    connectForMatch([this] { createRoom(); });
}

void KyPhotonNetGameManager::createRoom() {
    Hashtable properties;
    // Stored as ints because buildMatchList reads both members back through photonIntProperty,
    // which refuses other types.
    properties.put(JString("Private"), int(KyOnlineMatchChoice::getPrivateMatch()));
    properties.put(JString("Difficulty"), int(KyOnlineMatchChoice::getSelectedDifficulty()));
    // Photon shows only the listed properties to players outside the room, so both names must be
    // here for a search to see them.
    JVector<JString> listed;
    listed.addElement(JString("Private"));
    listed.addElement(JString("Difficulty"));
    RoomOptions options(true, true, 0, Hashtable(), JVector<JString>(), JString(), 0, 0, 0);
    // Up to eight players. The two times are in milliseconds: a player who drops out stays in the
    // room as inactive for ten seconds, and an empty room lasts as long. onPlayTick treats an
    // inactive player as gone.
    options.setMaxPlayers(8).setPlayerTtl(10000).setEmptyRoomTtl(10000).setCustomRoomProperties(properties)
        .setPropsListedInLobby(listed);
    // The empty name leaves it to the server to name the room; that name is the match id others
    // join by.
    if (m_client->opCreateRoom(JString(), options))
        m_createRoomNext = [this](bool ok, int errorCode) { finishConnected(ok, errorCode); };
    else
        finishConnected(false, 0);
}

void KyPhotonNetGameManager::beginJoinMatch(const std::string& matchId) {
    connectForMatch([this, matchId] { joinRoom(matchId); });
}

void KyPhotonNetGameManager::joinRoom(const std::string& matchId) {
    // The match id is the room's name, whether it comes from the caller or from a friend's entry.
    if (m_client->opJoinRoom(JString(matchId.c_str()), 0, 0))
        m_joinRoomNext = [this](bool ok, int errorCode) { finishConnected(ok, errorCode); };
    else
        finishConnected(false, 0);
}

void KyPhotonNetGameManager::beginJoinFriend(const std::string& userId) {
    connectForMatch([this, userId] { findFriend(userId); });
}

void KyPhotonNetGameManager::findFriend(const std::string& userId) {
    const JString name(authTypeDotId(userId).c_str());
    // If the request cannot be sent, joinFoundFriend still runs on the friend list as it stands,
    // so the flow ends in a join or an error.
    if (m_client->opFindFriends(&name, 1))
        m_findFriendsNext = [this] { joinFoundFriend(); };
    else
        joinFoundFriend();
}

void KyPhotonNetGameManager::joinFoundFriend() {
    const JVector<ExitGames::LoadBalancing::FriendInfo>& friends = m_client->getFriendList();
    // A friend who is in no room has an empty room name and is reported just like one who was not
    // found.
    if (friends.getSize() > 0 && friends[0].getRoom().length() > 0) {
        joinRoom(photonUtf8(friends[0].getRoom()));
        return;
    }
    showError("Photon_Error_FRIEND_NOT_FOUND");
    reportMatchFailure();
}

void KyPhotonNetGameManager::beginRoomSearch() {
    photonSearchStatus("NetGame_Searching_Connect");
    lookUpRegion([this](bool found) {
        if (!found) {
            showError("Photon_Error_UNABLE_TO_GET_REGION");
            reportRoomSearchFinished();
            return;
        }
        createClient();
        // Cleared only after the region lookup has succeeded; a search that fails before this
        // leaves the previous list in place.
        m_matchList.clear();
        plainConnect([this](bool ok, int errorCode) {
            if (!ok) {
                showError(getErrorId(errorCode));
                reportRoomSearchFinished();
                return;
            }
            // Being connected is not enough: the rooms arrive later by themselves, and
            // onRoomListChanged then continues with the friends.
            m_roomListNext = [this] { searchFriends(); };
        });
    });
}

void KyPhotonNetGameManager::searchFriends() {
    photonSearchStatus("NetGame_Searching_Friends");
    std::vector<JString> names;
    if (const KyGameServicesManager* services = photonServices())
        for (const KyGameServicesManager::UserInfo& f : services->getFriends())
            names.push_back(JString(authTypeDotId(f.id).c_str()));
    // The list is copied out before disconnecting because rooms and friends are read from the
    // client. The search is reported as finished only when the disconnect is through.
    const auto finish = [this] {
        buildMatchList();
        photonSearchStatus("NetGame_Searching_Disconnect");
        disconnect([this] { reportRoomSearchFinished(); });
    };
    // With no friends to ask about, the request is skipped and the rooms are listed without any.
    if (names.empty()) {
        finish();
        return;
    }
    // The friend request carries a 16-bit count.
    const short count = short(std::min<size_t>(names.size(), 0x7fff));
    if (m_client->opFindFriends(names.data(), count))
        m_findFriendsNext = finish;
    else
        finish();
}

void KyPhotonNetGameManager::buildMatchList() {
    const JVector<ExitGames::LoadBalancing::Room*>& rooms = m_client->getRoomList();
    for (unsigned i = 0; i < rooms.getSize(); ++i) {
        const ExitGames::LoadBalancing::Room* room = rooms[i];
        if (!room) continue;
        // Creates the entry when the name is new; buildMatchList does not empty the map,
        // beginRoomSearch did that.
        Match& match = m_matchList[photonUtf8(room->getName())];
        match.playerCount = room->getPlayerCount();
        match.maxPlayers = room->getMaxPlayers();
        int value = 0;
        // A room without a readable "Private" counts as public, and one without "Difficulty" as 0.
        match.isPrivate = photonIntProperty(room->getCustomProperties(), "Private", value) && value != 0;
        match.difficulty = photonIntProperty(room->getCustomProperties(), "Difficulty", value) ? value : 0;
    }
    const JVector<ExitGames::LoadBalancing::FriendInfo>& friends = m_client->getFriendList();
    for (unsigned i = 0; i < friends.getSize(); ++i) {
        const ExitGames::LoadBalancing::FriendInfo& f = friends[i];
        if (!f.getIsOnline() || !f.getIsInRoom()) continue;
        const auto match = m_matchList.find(photonUtf8(f.getRoom()));
        // A friend may be in a room that the list does not show; no match is made up for it.
        if (match == m_matchList.end()) continue;
        const std::string userId = photonUtf8(f.getUserID());
        // Undoes authTypeDotId by cutting at the first dot: "A.12.3" gives "12.3". An id without a
        // dot is left out.
        const size_t dot = userId.find('.');
        if (dot != std::string::npos) match->second.friends.push_back(userId.substr(dot + 1));
    }
}

void KyPhotonNetGameManager::disconnect(std::function<void()> next) {
    // With nothing to disconnect, the continuation runs at once, within this call.
    if (!m_client) {
        if (next) next();
        return;
    }
    m_client->disconnect();
    // Kept until onDisconnectResult. This replaces a continuation already waiting, and a null one
    // removes it.
    m_disconnectNext = std::move(next);
}

void KyPhotonNetGameManager::beginLeave() {
    // The lambda makes sure the end is reported when there is no client; with one,
    // onDisconnectResult reports it as well.
    disconnect([this] { reportMatchEnded(); });
}

void KyPhotonNetGameManager::suspend() {
    // Without a client there is no connection to lose, so no error is shown.
    if (!m_client) return;
    showError("Photon_Error_APP_SUSPENDED");
    disconnect([this] { reportMatchEnded(); });
}

void KyPhotonNetGameManager::onClientReportedError(int code) {
    showError(getErrorId(code));
    reportError();
    // The null continuation drops whatever was to follow an earlier disconnect; the end of the
    // match is still reported when the result arrives.
    disconnect(nullptr);
}

// --- Idle and Play -------------------------------------------------------

void KyPhotonNetGameManager::clearSlots() {
    // The region continuation is not cleared with the rest: finishRegionRequest checks its
    // generation instead, so that the answer can still be kept.
    m_connectNext = nullptr;
    m_disconnectNext = nullptr;
    m_joinRoomNext = nullptr;
    m_createRoomNext = nullptr;
    m_findFriendsNext = nullptr;
    m_roomListNext = nullptr;
}

void KyPhotonNetGameManager::onIdleEnter() {
    // Raised first, so a region answer for the old flow is out of date before anything else is
    // taken down. The slots are emptied before the client goes, so no old step is left to run.
    ++m_generation;
    clearSlots();
    m_client.reset();
    KyNetGameManager::onIdleEnter();
}

// Destroys the peers without notifyPeerLeft; pointers to them are invalid afterwards.
void KyPhotonNetGameManager::deletePeers() { m_peers.clear(); }

void KyPhotonNetGameManager::onPlayExit() {
    deletePeers();
    KyNetGameManager::onPlayExit();
}

void KyPhotonNetGameManager::fillPeer(Peer& peer, const ExitGames::LoadBalancing::Player& player) const {
    const Hashtable& properties = player.getCustomProperties();
    peer.platform = photonStringProperty(properties, "Platform");
    peer.authType = photonStringProperty(properties, "AuthType");
    peer.gamerId = photonStringProperty(properties, "GamerID");
    peer.name = photonUtf8(player.getName());
    // The id must be filled in before this call, since a nameless player is shown as the
    // translated word for player followed by it, such as " 3".
    if (peer.name.empty()) peer.name = photonText("Common_Player") + " " + peer.id;
}

void KyPhotonNetGameManager::onPlayTick(float) {
    // Joins and departures are found by comparing the room's player list with m_peers on each
    // tick, first adding newcomers and then removing those who are gone.
    if (!m_client || !m_client->isInGameRoom()) return;
    const ExitGames::LoadBalancing::MutableRoom* room = m_client->getCurrentRoom();
    if (!room) return;
    const JVector<ExitGames::LoadBalancing::Player*>& players = room->getPlayers();
    for (unsigned i = 0; i < players.getSize(); ++i) {
        const ExitGames::LoadBalancing::Player* player = players[i];
        // Inactive players are passed over here and removed below, so one who returns within the
        // room's waiting time joins again as a new peer.
        if (!player || player->getNumber() == m_localPlayerNumber || player->getIsInactive()) continue;
        const int number = player->getNumber();
        if (std::any_of(m_peers.begin(), m_peers.end(), [number](const auto& p) { return p->actorNumber == number; }))
            continue;
        auto peer = std::make_unique<Peer>();
        peer->id = KyStringUtil::format("%d", number);
        peer->actorNumber = number;
        // Stays valid after the move into m_peers: the vector holds the pointer, not the peer
        // itself.
        Peer* added = peer.get();
        m_peers.push_back(std::move(peer));
        // Filled in before the notification, so listeners already see the name and platform.
        fillPeer(*added, *player);
        notifyPeerJoined(added);
    }
    for (size_t i = 0; i < m_peers.size();) {
        const ExitGames::LoadBalancing::Player* player = room->getPlayerForNumber(m_peers[i]->actorNumber);
        if (player && !player->getIsInactive()) {
            ++i;
            continue;
        }
        // Listeners are told while the peer still exists. After the erase the next one moves to
        // index i, so i is not advanced: with 2, 3 and 5 and 3 gone, 5 is looked at next.
        notifyPeerLeft(m_peers[i].get());
        m_peers.erase(m_peers.begin() + std::ptrdiff_t(i));
    }
}

// --- sending and receiving -----------------------------------------------

void KyPhotonNetGameManager::sendMessage(Peer** peers, int32_t peerCount, uint8_t code, const void* data,
                                         int32_t size, bool reliable) {
    // Calls with eight or more targets are dropped whole; a full room has seven other players.
    if (m_peers.empty() || !m_client || !m_client->isInGameRoom() || peerCount >= 8) return;
    int targets[8];
    unsigned short count = 0;
    if (peerCount > 0) {
        if (!peers) return;
        // Null entries are skipped and the rest are packed together, so count can be smaller than
        // peerCount.
        for (int32_t i = 0; i < peerCount; ++i)
            if (peers[i]) targets[count++] = peers[i]->actorNumber;
        // No target list would reach every player.
        if (count == 0) return;
    } else {
        // A count of zero or less means every known peer, again limited to what the array holds.
        for (const auto& p : m_peers)
            if (count < 8) targets[count++] = p->actorNumber;
    }
    RaiseEventOptions options(0, 0, nullptr, 0, 0, 0, false, 0);
    // The options are given the local array, which lives until opRaiseEvent below has returned.
    options.setTargetPlayers(targets);
    options.setNumTargetPlayers(count);
    // Without data a plain int 0 is sent. It has no array dimension, so onCustomEvent at the other
    // end delivers it as a message without a body.
    if (data && size > 0)
        m_client->opRaiseEvent(reliable, static_cast<const ExitGames::Common::nByte*>(data), size, code, options);
    else
        m_client->opRaiseEvent(reliable, 0, code, options);
}

void KyPhotonNetGameManager::onCustomEvent(int playerNumber, ExitGames::Common::nByte eventCode,
                                           const Object& eventContent) {
    Peer* peer = nullptr;
    for (const auto& p : m_peers)
        if (p->actorNumber == playerNumber) {
            peer = p.get();
            break;
        }
    // Events from a player who is not in m_peers are dropped, also when onPlayTick has not yet
    // taken in that player's arrival.
    if (!peer) return;
    if (eventContent.getDimensions() == 0) {
        notifyMessage(peer, eventCode, nullptr, 0);
        return;
    }
    // The whole count, also for arrays of 65,536 bytes or more; an empty
    // array arrives as a body-less message.
    if (eventContent.getType() == ExitGames::Common::TypeCode::BYTE && eventContent.getDimensions() == 1) {
        const ExitGames::Common::nByte* bytes = eventContent.byteArrayData();
        const int32_t count = bytes ? eventContent.byteArraySize() : 0;
        notifyMessage(peer, eventCode, count > 0 ? bytes : nullptr, count > 0 ? count : 0);
    }
}

// --- the client's results ------------------------------------------------

void KyPhotonNetGameManager::onConnectResult(int errorCode, const JString&) {
    // Like the other results below, this empties its slot before running the step, because the
    // step may start a request that fills a slot again.
    Step next = std::move(m_connectNext);
    m_connectNext = nullptr;
    if (next) next(errorCode == 0, errorCode);
}

void KyPhotonNetGameManager::onDisconnectResult() {
    // Reported before the slot is read: if the report leads to onIdleEnter, the continuation has
    // been cleared and nothing more runs.
    reportMatchEnded();
    std::function<void()> next = std::move(m_disconnectNext);
    m_disconnectNext = nullptr;
    if (next) next();
}

void KyPhotonNetGameManager::onCreateRoomResult(int localPlayerNumber, const Hashtable&, const Hashtable&,
                                                int errorCode, const JString&) {
    // Stored before the step runs, since finishConnected turns it into the local player's id. A
    // failure leaves the former number.
    if (errorCode == 0) m_localPlayerNumber = localPlayerNumber;
    Step next = std::move(m_createRoomNext);
    m_createRoomNext = nullptr;
    if (next) next(errorCode == 0, errorCode);
}

void KyPhotonNetGameManager::onJoinRoomResult(int localPlayerNumber, const Hashtable&, const Hashtable&, int errorCode,
                                              const JString&) {
    if (errorCode == 0) m_localPlayerNumber = localPlayerNumber;
    Step next = std::move(m_joinRoomNext);
    m_joinRoomNext = nullptr;
    if (next) next(errorCode == 0, errorCode);
}

void KyPhotonNetGameManager::onJoinRandomRoomResult(int localPlayerNumber, const Hashtable& roomProperties,
                                                    const Hashtable& playerProperties, int errorCode,
                                                    const JString& errorString) {
    // Handled exactly like a join by name, including the m_joinRoomNext step.
    onJoinRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
}

void KyPhotonNetGameManager::onFindFriendsResult() {
    // Serves both the single friend lookup and the search; whichever set the slot goes on from
    // here.
    std::function<void()> next = std::move(m_findFriendsNext);
    m_findFriendsNext = nullptr;
    if (next) next();
}

void KyPhotonNetGameManager::onRoomListChanged() {
    // Works once per search: later changes to the room list find the slot empty and are ignored.
    std::function<void()> next = std::move(m_roomListNext);
    m_roomListNext = nullptr;
    if (next) next();
}

void KyPhotonNetGameManager::onRegionListReceived(const JVector<JString>&, const JVector<JString>&) {
    // The offered lists are not looked at. The region found before the client was created is the
    // answer, and connecting goes on with it.
    if (m_client) m_client->selectRegion(JString(m_region.c_str()));
}
