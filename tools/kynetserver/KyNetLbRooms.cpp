/*
 * Keeps the rooms, their players and the lobby watchers, and turns each request into an Answer for
 * the sender plus messages for other members. Master requests only look at rooms and hand out the
 * game server's address; a room comes into being in joinOnGame() and goes away in leaveRoom().
 * Messages for others are queued by post() and reach the mailboxes in deliver(). Lobby watchers
 * learn of changes through announce(). Room pointers point into mRooms, so they hold only until a
 * room is added or erased.
 */
#include "KyNetLbRooms.h"

#include <algorithm>

#include "KyNetLbRequest.h"

using namespace ExitGames::Common;

namespace {

// Operations, events, parameter keys and property keys are separate number spaces. 253 is the
// raise-event operation, the properties event, the target key and the open flag, depending on
// where it stands.
constexpr uint8_t kLbRoomsOpCreate = 227;
constexpr uint8_t kLbRoomsOpJoin = 226;
constexpr uint8_t kLbRoomsOpJoinRandom = 225;
constexpr uint8_t kLbRoomsOpJoinLobby = 229;
constexpr uint8_t kLbRoomsOpLeaveLobby = 228;
constexpr uint8_t kLbRoomsOpFindFriends = 222;
constexpr uint8_t kLbRoomsOpLobbyStats = 221;
constexpr uint8_t kLbRoomsOpLeave = 254;
constexpr uint8_t kLbRoomsOpRaiseEvent = 253;
constexpr uint8_t kLbRoomsOpSetProperties = 252;
constexpr uint8_t kLbRoomsOpChangeGroups = 248;

constexpr uint8_t kLbRoomsEventRoomListUpdate = 229;
constexpr uint8_t kLbRoomsEventRoomList = 230;
constexpr uint8_t kLbRoomsEventProperties = 253;
constexpr uint8_t kLbRoomsEventLeave = 254;
constexpr uint8_t kLbRoomsEventJoin = 255;

constexpr uint8_t kLbRoomsKeyRoomName = 255;
constexpr uint8_t kLbRoomsKeyActor = 254;
constexpr uint8_t kLbRoomsKeyTarget = 253;
constexpr uint8_t kLbRoomsKeyActors = 252;
constexpr uint8_t kLbRoomsKeyProperties = 251;
constexpr uint8_t kLbRoomsKeyPlayerProperties = 249;
constexpr uint8_t kLbRoomsKeyRoomProperties = 248;
constexpr uint8_t kLbRoomsKeyReceivers = 246;
constexpr uint8_t kLbRoomsKeyData = 245;
constexpr uint8_t kLbRoomsKeyCode = 244;
constexpr uint8_t kLbRoomsKeyInactive = 233;
constexpr uint8_t kLbRoomsKeyAddress = 230;
constexpr uint8_t kLbRoomsKeyPeerCount = 229;
constexpr uint8_t kLbRoomsKeyRoomCount = 228;
constexpr uint8_t kLbRoomsKeyGameList = 222;
constexpr uint8_t kLbRoomsKeyJoinMode = 215;
constexpr uint8_t kLbRoomsKeyLobbyName = 213;
constexpr uint8_t kLbRoomsKeyLobbyType = 212;
// Key 1 is read from a request as the user list and written to the answer as the online flags.
constexpr uint8_t kLbRoomsKeyUsers = 1;
constexpr uint8_t kLbRoomsKeyOnline = 1;
constexpr uint8_t kLbRoomsKeyUserRooms = 2;

// Byte keys of room properties.
constexpr uint8_t kLbRoomsMaxPlayers = 255;
constexpr uint8_t kLbRoomsVisible = 254;
constexpr uint8_t kLbRoomsOpen = 253;
constexpr uint8_t kLbRoomsPlayerCount = 252;
constexpr uint8_t kLbRoomsRemoved = 251;
constexpr uint8_t kLbRoomsListed = 250;

constexpr uint8_t kLbRoomsJoinModeCreate = 1;
// Any other receivers value, including an absent one read as 0, means everybody but the sender.
constexpr uint8_t kLbRoomsReceiversAll = 1;
constexpr uint8_t kLbRoomsReceiversMaster = 2;

constexpr int16_t kLbRoomsDenied = -3;
constexpr int16_t kLbRoomsFailed = -1;
constexpr int16_t kLbRoomsNameInUse = 32766;
constexpr int16_t kLbRoomsFull = 32765;
constexpr int16_t kLbRoomsClosed = 32764;
constexpr int16_t kLbRoomsNoMatch = 32760;
constexpr int16_t kLbRoomsMissing = 32758;

// Bounds a client cannot push the server past.
constexpr size_t kLbRoomsMaxRooms = 1024;
// listing() sends the player count as one byte, so 255 is the most it can show; 256 would wrap to
// 0.
constexpr size_t kLbRoomsMaxPlayersPerRoom = 255;
constexpr int kLbRoomsMaxFriends = 1024;

KyNetLbRooms::Answer kyLbRoomsError(int16_t code, const char* text) {
    KyNetLbRooms::Answer a;
    a.returnCode = code;
    a.debugMessage = text;
    return a;
}

// Why a room cannot be joined, as the answer says it.
KyNetLbRooms::Answer kyLbRoomsRefused(int16_t code) {
    // Every code other than missing and full reads as closed, so a new refusal code needs its own
    // text here.
    return kyLbRoomsError(code, code == kLbRoomsMissing ? "no such room"
                                : code == kLbRoomsFull  ? "the room is full"
                                                        : "the room is closed");
}

// The master's answer to a room request: the room and the game server.
KyNetLbRooms::Answer kyLbRoomsGranted(const std::string& name, const std::string& gameAddress) {
    KyNetLbRooms::Answer a;
    a.parameters = {{kLbRoomsKeyRoomName, makeStringObject(name.c_str())},
                    {kLbRoomsKeyAddress, makeStringObject(gameAddress.c_str())}};
    return a;
}

// Copies the table out, or gives an empty one when the value is absent or of another type. The
// dimension test keeps out arrays of tables, whose data the cast would misread.
Hashtable kyLbRoomsTable(const Object* o) {
    if (!o || o->getType() != TypeCode::HASHTABLE || o->getDimensions() || !o->getData()) return Hashtable();
    return *static_cast<const Hashtable*>(o->getData());
}

// T must be the type that the type code stores, such as uint8_t for BYTE, because the cast is
// checked only against the code the caller names.
template <typename T>
T kyLbRoomsScalar(const Object* o, uint8_t type, T fallback) {
    if (!o || o->getType() != type || o->getDimensions() || !o->getData()) return fallback;
    return *static_cast<const T*>(o->getData());
}

// An absent value and an empty array both give an empty vector, so a caller that must tell them
// apart tests the pointer itself, as raiseEvent() does.
std::vector<int> kyLbRoomsInts(const Object* o) {
    std::vector<int> v;
    if (!o) return v;
    const ValueObject<int*> a(*o);
    const int* data = a.getDataAddress();
    for (int i = 0; data && i < a.getSize(); ++i) v.push_back(data[i]);
    return v;
}

// Applies changes: a null value removes its key.
void kyLbRoomsMerge(Hashtable& into, const Hashtable& changes) {
    // For example, {a: 1, b: 2} changed by {a: null, c: 3} becomes {b: 2, c: 3}. New rooms and
    // players are filled through here as well, so null values are not stored for them either.
    for (unsigned i = 0; i < changes.getSize(); ++i) {
        if (changes.getValueAt(i).isNull()) into.remove(changes.getKeyAt(i));
        else into.put(changes.getKeyAt(i), changes.getValueAt(i));
    }
}

bool kyLbRoomsFlag(const Hashtable& properties, uint8_t key, bool fallback) {
    return kyLbRoomsScalar<bool>(properties.getValue(makeByteKeyObject(key)), TypeCode::BOOLEAN, fallback);
}

// 0 stands for no limit, which is also the result when the property is absent or not a byte.
uint8_t kyLbRoomsLimit(const Hashtable& properties) {
    return kyLbRoomsScalar<uint8_t>(properties.getValue(makeByteKeyObject(kLbRoomsMaxPlayers)), TypeCode::BYTE, 0);
}

}  // namespace

uint64_t KyNetLbRooms::attach(Mailbox mailbox) {
    const uint64_t id = mNextMember++;
    mMembers[id].mailbox = std::move(mailbox);
    return id;
}

void KyNetLbRooms::detach(uint64_t member) {
    if (!mMembers.count(member)) return;
    // The order matters: leaveRoom() needs the member's record to find its room, and it may queue
    // lobby messages to this same member, which the purge below then removes.
    leaveRoom(member, false);
    mMembers.erase(member);
    // Nothing waits for a member that is gone.
    mOutbox.erase(std::remove_if(mOutbox.begin(), mOutbox.end(), [member](const Post& p) { return p.member == member; }),
                  mOutbox.end());
}

void KyNetLbRooms::setUser(uint64_t member, const std::string& userId) {
    const auto it = mMembers.find(member);
    if (it != mMembers.end()) it->second.userId = userId;
}

// Messages for a member that is not attached are dropped here, so the outbox holds only members
// known at that moment.
void KyNetLbRooms::post(uint64_t member, uint8_t channel, bool reliable, std::vector<uint8_t> message) {
    if (mMembers.count(member)) mOutbox.push_back({member, channel, reliable, std::move(message)});
}

void KyNetLbRooms::deliver() {
    std::vector<Post> posts;
    // Taking the whole queue first keeps the loop steady if a mailbox call leads to new posts;
    // those wait for the next deliver().
    posts.swap(mOutbox);
    for (const Post& p : posts) {
        // Looked up for each post, because the member may have been detached since the outbox was
        // taken.
        const auto it = mMembers.find(p.member);
        if (it != mMembers.end() && it->second.mailbox) it->second.mailbox(p.channel, p.reliable, p.message);
    }
}

// The pointer goes stale as soon as mRooms grows or loses a room, so look the room up again after
// either.
KyNetLbRooms::Room* KyNetLbRooms::findRoom(const std::string& name) {
    for (Room& r : mRooms)
        if (r.name == name) return &r;
    return nullptr;
}

// Players who left as inactive stay in the list with member 0 and are not counted here.
int KyNetLbRooms::activePlayers(const Room& room) {
    return int(std::count_if(room.players.begin(), room.players.end(), [](const Player& p) { return p.member != 0; }));
}

// Gives 0 when the room can be joined, otherwise the first reason in the order missing, closed,
// full.
int16_t KyNetLbRooms::refusal(const Room* room) const {
    if (!room) return kLbRoomsMissing;
    if (!kyLbRoomsFlag(room->properties, kLbRoomsOpen, true)) return kLbRoomsClosed;
    const uint8_t limit = kyLbRoomsLimit(room->properties);
    // Inactive players hold their places: a limit of 4 with three active players and one inactive
    // is full. A limit or mPlayerCap of 0 is not applied.
    if (room->players.size() >= kLbRoomsMaxPlayersPerRoom || (limit && room->players.size() >= limit) ||
        (mPlayerCap && room->players.size() >= mPlayerCap))
        return kLbRoomsFull;
    return 0;
}

std::string KyNetLbRooms::newRoomName() {
    for (;;) {
        const std::string name = "room-" + std::to_string(mNextRoom++);
        // A client may have chosen a name of this form, so taken numbers are skipped.
        if (!findRoom(name)) return name;
    }
}

Object KyNetLbRooms::listing(const Room& room) const {
    // A null object marks a hidden room: joinLobby() leaves it out and announce() reports it as
    // removed.
    if (!kyLbRoomsFlag(room.properties, kLbRoomsVisible, true)) return Object();
    Hashtable h;
    h.put(makeByteKeyObject(kLbRoomsPlayerCount), ValueObject<nByte>(nByte(room.players.size())));
    h.put(makeByteKeyObject(kLbRoomsMaxPlayers), ValueObject<nByte>(kyLbRoomsLimit(room.properties)));
    h.put(makeByteKeyObject(kLbRoomsOpen), ValueObject<bool>(kyLbRoomsFlag(room.properties, kLbRoomsOpen, true)));
    // Property 250 names the custom properties that the lobby may see. A listed name without a
    // value in the room is skipped.
    const Object* listed = room.properties.getValue(makeByteKeyObject(kLbRoomsListed));
    const ValueObject<JString*> names(listed ? *listed : Object());
    const JString* name = names.getDataAddress();
    for (int i = 0; name && i < names.getSize(); ++i)
        if (const Object* v = room.properties.getValue(makeStringKeyObject(name[i]))) h.put(makeStringKeyObject(name[i]), *v);
    return ValueObject<Hashtable>(h);
}

void KyNetLbRooms::announce(const Room& room, bool gone) {
    Object entry = gone ? Object() : listing(room);
    // Hiding a room and closing it down look alike to the lobby: both send the room's name with
    // {251: true}, so watchers drop the entry.
    if (entry.isNull()) {
        Hashtable removed;
        removed.put(makeByteKeyObject(kLbRoomsRemoved), ValueObject<bool>(true));
        entry = ValueObject<Hashtable>(removed);
    }
    Hashtable rooms;
    rooms.put(makeStringKeyObject(room.name.c_str()), entry);
    const std::vector<uint8_t> e =
        KyNetLbMessage::event(kLbRoomsEventRoomListUpdate, {{kLbRoomsKeyGameList, ValueObject<Hashtable>(rooms)}});
    for (const auto& m : mMembers)
        if (m.second.inLobby) post(m.first, 0, true, e);
}

// ---- master role

KyNetLbRooms::Answer KyNetLbRooms::onMaster(uint64_t member, const KyNetLbRequest& request,
                                            const std::string& gameAddress) {
    switch (request.operation) {
    case kLbRoomsOpCreate: return createOnMaster(request, gameAddress);
    case kLbRoomsOpJoin: return joinOnMaster(request, gameAddress);
    case kLbRoomsOpJoinRandom: return joinRandom(request, gameAddress);
    case kLbRoomsOpJoinLobby: return joinLobby(member);
    case kLbRoomsOpLeaveLobby: {
        const auto it = mMembers.find(member);
        if (it != mMembers.end()) it->second.inLobby = false;
        return Answer();
    }
    case kLbRoomsOpFindFriends: return findFriends(request);
    case kLbRoomsOpLobbyStats: return lobbyStats(request);
    default: return kyLbRoomsError(-2, "not served here");
    }
}

// Nothing is created or reserved here. The client takes the name to the game role, where
// joinOnGame() checks it again, so a name granted twice is refused to whoever creates it second.
KyNetLbRooms::Answer KyNetLbRooms::createOnMaster(const KyNetLbRequest& request, const std::string& gameAddress) {
    if (gameAddress.empty()) return kyLbRoomsError(kLbRoomsFailed, "no game server");
    std::string name = KyNetLbMessage::text(request.find(kLbRoomsKeyRoomName));
    if (name.empty()) name = newRoomName();
    else if (findRoom(name)) return kyLbRoomsError(kLbRoomsNameInUse, "a room of that name exists");
    return kyLbRoomsGranted(name, gameAddress);
}

KyNetLbRooms::Answer KyNetLbRooms::joinOnMaster(const KyNetLbRequest& request, const std::string& gameAddress) {
    if (gameAddress.empty()) return kyLbRoomsError(kLbRoomsFailed, "no game server");
    const std::string name = KyNetLbMessage::text(request.find(kLbRoomsKeyRoomName));
    const Room* room = findRoom(name);
    const bool create = kyLbRoomsScalar<uint8_t>(request.find(kLbRoomsKeyJoinMode), TypeCode::BYTE, 0) ==
                        kLbRoomsJoinModeCreate;
    // Join mode 1 excuses only a missing room, which the game role will then create. A room that
    // exists but is closed or full is refused in either mode.
    if (const int16_t why = refusal(room); why && !(create && !room)) return kyLbRoomsRefused(why);
    return kyLbRoomsGranted(name, gameAddress);
}

KyNetLbRooms::Answer KyNetLbRooms::joinRandom(const KyNetLbRequest& request, const std::string& gameAddress) {
    if (gameAddress.empty()) return kyLbRoomsError(kLbRoomsFailed, "no game server");
    const Hashtable expected = kyLbRoomsTable(request.find(kLbRoomsKeyRoomProperties));
    // Rooms are tried in the order they were created and the first match wins. An empty filter
    // matches every open, visible room with a free place.
    for (const Room& r : mRooms) {
        if (refusal(&r) || !kyLbRoomsFlag(r.properties, kLbRoomsVisible, true)) continue;
        bool matches = true;
        for (unsigned i = 0; i < expected.getSize() && matches; ++i) {
            const Object* have = r.properties.getValue(expected.getKeyAt(i));
            // A property the room lacks counts as a mismatch, as does a different value.
            matches = have && *have == expected.getValueAt(i);
        }
        if (matches) return kyLbRoomsGranted(r.name, gameAddress);
    }
    return kyLbRoomsError(kLbRoomsNoMatch, "no room matches");
}

KyNetLbRooms::Answer KyNetLbRooms::joinLobby(uint64_t member) {
    const auto it = mMembers.find(member);
    // From here on announce() reaches this member. The list built below is its starting point, and
    // later changes arrive as single-room updates.
    if (it != mMembers.end()) it->second.inLobby = true;
    Hashtable rooms;
    for (const Room& r : mRooms) {
        const Object entry = listing(r);
        if (!entry.isNull()) rooms.put(makeStringKeyObject(r.name.c_str()), entry);
    }
    Answer a;
    a.events.push_back(KyNetLbMessage::event(kLbRoomsEventRoomList, {{kLbRoomsKeyGameList, ValueObject<Hashtable>(rooms)}}));
    return a;
}

KyNetLbRooms::Answer KyNetLbRooms::findFriends(const KyNetLbRequest& request) {
    const Object* users = request.find(kLbRoomsKeyUsers);
    const ValueObject<JString*> ids(users ? *users : Object());
    const JString* id = ids.getDataAddress();
    std::vector<bool> online;
    std::vector<std::string> rooms;
    // Users past the first 1024 are left out, so the answer's arrays can be shorter than the list
    // asked for.
    for (int i = 0; id && i < ids.getSize() && i < kLbRoomsMaxFriends; ++i) {
        const std::string user = id[i].toUTF8().cstr();
        bool on = false;
        std::string room;
        for (const auto& m : mMembers) {
            // One user can have several members, such as a master session and a game session, and
            // only the game session carries a room. The search therefore goes on after the first
            // hit.
            if (user.empty() || m.second.userId != user) continue;
            on = true;
            if (!m.second.room.empty()) room = m.second.room;
        }
        // Both arrays get an entry for each user, so index i answers the i-th name; an offline
        // user gets false and an empty room.
        online.push_back(on);
        rooms.push_back(room);
    }
    Answer a;
    a.parameters = {{kLbRoomsKeyOnline, KyNetLbMessage::bools(online)},
                    {kLbRoomsKeyUserRooms, KyNetLbMessage::strings(rooms)}};
    return a;
}

KyNetLbRooms::Answer KyNetLbRooms::lobbyStats(const KyNetLbRequest& request) {
    // Every room is in the default lobby (empty name, type 0).
    std::vector<std::string> names;
    const Object* asked = request.find(kLbRoomsKeyLobbyName);
    const ValueObject<JString*> askedNames(asked ? *asked : Object());
    const JString* n = askedNames.getDataAddress();
    for (int i = 0; n && i < askedNames.getSize(); ++i) names.push_back(n[i].toUTF8().cstr());
    // A request without lobby names asks about the default lobby alone.
    if (!asked) names.push_back("");
    const Object* askedTypes = request.find(kLbRoomsKeyLobbyType);
    std::vector<nByte> types;
    std::vector<int> peers, rooms;
    int players = 0;
    for (const Room& r : mRooms) players += activePlayers(r);
    for (size_t i = 0; i < names.size(); ++i) {
        // Types pair with names by index, and a missing type counts as 0. With two rooms and five
        // active players, the names {"", "x"} without types give peers {5, 0} and rooms {2, 0}.
        const nByte type = askedTypes && int(i) < askedTypes->byteArraySize() ? askedTypes->byteArrayData()[i] : 0;
        const bool isDefault = names[i].empty() && type == 0;
        types.push_back(type);
        peers.push_back(isDefault ? players : 0);
        rooms.push_back(isDefault ? int(mRooms.size()) : 0);
    }
    Answer a;
    a.parameters = {{kLbRoomsKeyLobbyName, KyNetLbMessage::strings(names)},
                    {kLbRoomsKeyLobbyType, makeByteArrayObject(types.data(), int(types.size()))},
                    {kLbRoomsKeyPeerCount, KyNetLbMessage::ints(peers)},
                    {kLbRoomsKeyRoomCount, KyNetLbMessage::ints(rooms)}};
    return a;
}

// ---- game role

KyNetLbRooms::Answer KyNetLbRooms::onGame(uint64_t member, const KyNetLbRequest& request, uint8_t channel,
                                          bool reliable) {
    // The handlers below use mMembers[member], which would insert an empty record for an unknown
    // id.
    if (!mMembers.count(member)) return kyLbRoomsError(kLbRoomsDenied, "unknown member");
    switch (request.operation) {
    case kLbRoomsOpCreate: return joinOnGame(member, request, true);
    case kLbRoomsOpJoin: return joinOnGame(member, request, false);
    case kLbRoomsOpLeave: {
        if (mMembers[member].room.empty()) return kyLbRoomsError(kLbRoomsDenied, "not in a room");
        leaveRoom(member, kyLbRoomsScalar<bool>(request.find(kLbRoomsKeyInactive), TypeCode::BOOLEAN, false));
        return Answer();
    }
    case kLbRoomsOpRaiseEvent: return raiseEvent(member, request, channel, reliable);
    case kLbRoomsOpSetProperties: return setProperties(member, request);
    case kLbRoomsOpChangeGroups:
        if (mMembers[member].room.empty()) return kyLbRoomsError(kLbRoomsDenied, "not in a room");
        return Answer();
    default: return kyLbRoomsError(-2, "not served here");
    }
}

// Serves create, join and join-or-create. The refusals up to the room change come before
// leaveRoom(), so a member refused there keeps its present room.
KyNetLbRooms::Answer KyNetLbRooms::joinOnGame(uint64_t member, const KyNetLbRequest& request, bool create) {
    std::string name = KyNetLbMessage::text(request.find(kLbRoomsKeyRoomName));
    Room* room = findRoom(name);
    if (!create && !room &&
        kyLbRoomsScalar<uint8_t>(request.find(kLbRoomsKeyJoinMode), TypeCode::BYTE, 0) == kLbRoomsJoinModeCreate)
        create = true;
    if (create && room) {
        // A join-or-create of a room that exists joins it.
        if (request.operation == kLbRoomsOpCreate) return kyLbRoomsError(kLbRoomsNameInUse, "a room of that name exists");
        create = false;
    }
    if (create) {
        if (mRooms.size() >= kLbRoomsMaxRooms) return kyLbRoomsError(kLbRoomsFailed, "too many rooms");
        if (name.empty()) name = newRoomName();
    } else if (const int16_t why = refusal(room)) {
        return kyLbRoomsRefused(why);
    }
    // One room at a time. Leaving may remove a room, which moves the others:
    // the room joined is looked up again.
    if (!mMembers[member].room.empty()) {
        leaveRoom(member, false);
        room = findRoom(name);
        // Leaving can remove the very room asked for: the only active player of a room who joins
        // it again gets "no such room".
        if (!create && !room) return kyLbRoomsRefused(kLbRoomsMissing);
    }
    if (create) {
        mRooms.emplace_back();
        mRooms.back().name = name;
        kyLbRoomsMerge(mRooms.back().properties, kyLbRoomsTable(request.find(kLbRoomsKeyRoomProperties)));
        // Taken after emplace_back(), which may move all rooms and leave older pointers stale.
        room = &mRooms.back();
    }
    Player joiner;
    // Numbers only go up within a room: if the next number is 4 and actor 3 leaves, the next
    // joiner is still 4.
    joiner.actor = room->nextActor++;
    joiner.member = member;
    kyLbRoomsMerge(joiner.properties, kyLbRoomsTable(request.find(kLbRoomsKeyPlayerProperties)));
    room->players.push_back(joiner);
    mMembers[member].room = name;

    Hashtable players;
    std::vector<int> actors;
    // The joiner is already in the list, so both the answer and the event include it. Inactive
    // players are included too.
    for (const Player& p : room->players) {
        players.put(KeyObject<int>(p.actor), ValueObject<Hashtable>(p.properties));
        actors.push_back(p.actor);
    }
    Answer a;
    a.parameters = {{kLbRoomsKeyActor, makeIntObject(joiner.actor)},
                    {kLbRoomsKeyRoomProperties, ValueObject<Hashtable>(room->properties)},
                    {kLbRoomsKeyPlayerProperties, ValueObject<Hashtable>(players)}};
    const std::vector<uint8_t> joined =
        KyNetLbMessage::event(kLbRoomsEventJoin, {{kLbRoomsKeyActor, makeIntObject(joiner.actor)},
                                                  {kLbRoomsKeyActors, KyNetLbMessage::ints(actors)},
                                                  {kLbRoomsKeyPlayerProperties, ValueObject<Hashtable>(joiner.properties)}});
    // The joiner gets its own join event behind the response, and the loop below skips it so that
    // it does not come twice.
    a.events.push_back(joined);
    for (const Player& p : room->players)
        if (p.member && p.member != member) post(p.member, 0, true, joined);
    announce(*room, false);
    return a;
}

// An inactive leaver keeps its actor number and properties in the room with member 0; otherwise
// its entry is erased. Does nothing for a member that is in no room.
void KyNetLbRooms::leaveRoom(uint64_t member, bool inactive) {
    const auto m = mMembers.find(member);
    if (m == mMembers.end() || m->second.room.empty()) return;
    Room* room = findRoom(m->second.room);
    m->second.room.clear();
    if (!room) return;
    int actor = 0;
    for (size_t i = 0; i < room->players.size(); ++i) {
        if (room->players[i].member != member) continue;
        actor = room->players[i].actor;
        if (inactive) room->players[i].member = 0;
        else room->players.erase(room->players.begin() + long(i));
        break;
    }
    // 0 means that no player of the room belonged to this member, so there is nothing to tell the
    // others.
    if (!actor) return;
    const std::vector<uint8_t> left = KyNetLbMessage::event(
        kLbRoomsEventLeave, {{kLbRoomsKeyActor, makeIntObject(actor)}, {kLbRoomsKeyInactive, ValueObject<bool>(inactive)}});
    // The leaver is already erased or has member 0, so the event goes only to those who remain.
    for (const Player& p : room->players)
        if (p.member) post(p.member, 0, true, left);
    if (activePlayers(*room)) {
        announce(*room, false);
        return;
    }
    // Reached when no active player is left, even if inactive ones are. The announcement reads the
    // room's name, so it has to come before the erase.
    announce(*room, true);
    mRooms.erase(mRooms.begin() + (room - mRooms.data()));
}

KyNetLbRooms::Answer KyNetLbRooms::raiseEvent(uint64_t member, const KyNetLbRequest& request, uint8_t channel,
                                              bool reliable) {
    Room* room = findRoom(mMembers[member].room);
    if (!room) return kyLbRoomsError(kLbRoomsDenied, "not in a room");
    const Player* sender = nullptr;
    for (const Player& p : room->players)
        if (p.member == member) sender = &p;
    if (!sender) return kyLbRoomsError(kLbRoomsDenied, "not in a room");
    // A cache-slice operation carries no event.
    const Object* code = request.find(kLbRoomsKeyCode);
    Answer none;
    // Marks the request as unanswered; handle() then leaves the response empty. Refusals above are
    // still answered.
    none.none = true;
    if (!code) return none;
    KyNetLbMessage::Parameters parameters;
    if (const Object* data = request.find(kLbRoomsKeyData)) parameters.push_back({kLbRoomsKeyData, *data});
    parameters.push_back({kLbRoomsKeyActor, makeIntObject(sender->actor)});
    const std::vector<uint8_t> e =
        KyNetLbMessage::event(kyLbRoomsScalar<uint8_t>(code, TypeCode::BYTE, 0), parameters);
    const Object* targets = request.find(kLbRoomsKeyActors);
    const uint8_t receivers = kyLbRoomsScalar<uint8_t>(request.find(kLbRoomsKeyReceivers), TypeCode::BYTE, 0);
    // The master is the active player with the lowest actor number: with 2, 3 and 5 active it is
    // 2, and 3 once actor 2 is gone.
    int master = 0;
    for (const Player& p : room->players)
        if (p.member && (!master || p.actor < master)) master = p.actor;
    const std::vector<int> wanted = kyLbRoomsInts(targets);
    for (const Player& p : room->players) {
        if (!p.member) continue;
        bool to;
        // An actor list overrides the receivers value. It may name the sender, and an empty list
        // reaches nobody.
        if (targets) to = std::find(wanted.begin(), wanted.end(), p.actor) != wanted.end();
        else if (receivers == kLbRoomsReceiversAll) to = true;
        else if (receivers == kLbRoomsReceiversMaster) to = p.actor == master;
        else to = p.member != member;
        if (to) post(p.member, channel, reliable, e);
    }
    return none;
}

KyNetLbRooms::Answer KyNetLbRooms::setProperties(uint64_t member, const KyNetLbRequest& request) {
    Room* room = findRoom(mMembers[member].room);
    if (!room) return kyLbRoomsError(kLbRoomsDenied, "not in a room");
    const Hashtable changes = kyLbRoomsTable(request.find(kLbRoomsKeyProperties));
    // An absent or zero actor means the room's own properties.
    const int actor = kyLbRoomsScalar<int>(request.find(kLbRoomsKeyActor), TypeCode::INTEGER, 0);
    if (actor) {
        Player* target = nullptr;
        // The search goes by actor number, so an inactive player's properties can be changed too.
        for (Player& p : room->players)
            if (p.actor == actor) target = &p;
        if (!target) return kyLbRoomsError(kLbRoomsFailed, "no such actor");
        kyLbRoomsMerge(target->properties, changes);
    } else {
        kyLbRoomsMerge(room->properties, changes);
    }
    // The event carries the changes as sent, null values included, so clients can remove those
    // keys as well. The sender is among the receivers.
    const std::vector<uint8_t> e = KyNetLbMessage::event(
        kLbRoomsEventProperties, {{kLbRoomsKeyTarget, makeIntObject(actor)}, {kLbRoomsKeyProperties, ValueObject<Hashtable>(changes)}});
    for (const Player& p : room->players)
        if (p.member) post(p.member, 0, true, e);
    // The lobby listing is built from room properties and the player count, so a change to one
    // player's properties does not concern it.
    if (!actor) announce(*room, false);
    return Answer();
}
