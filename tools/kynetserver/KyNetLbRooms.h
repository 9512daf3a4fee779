#pragma once
// The rooms, the lobby and the members of the loopback server's master and
// game roles, shared by every endpoint of one process.
//
// A member is one client session (attach gives it an id and the mailbox its
// messages go to). Master role: create (a generated name when none is
// given, "room-1", "room-2", ...) and join answer with the game server's
// address, join-random picks the first open room that is not full and holds
// the expected properties, the lobby lists the visible rooms (event 230 on
// joining, event 229 for every change: byte 252 the player count, 255 the
// limit, 253 open and the properties the room lists, or 251 true for a room
// that went), friends are found by user id, lobby statistics count the rooms
// and their players.
// Game role: rooms with actor numbers from 1; the join answer holds the
// actor number (254), the room's properties (248) and every player's (249,
// by actor number); the join event 255 goes to everyone, the leave event 254
// to the others when a player leaves or its session ends, and a room without
// active players goes. Raised events go to the targets only (everyone else
// when none are given) with the sender's actor number, on the channel and
// with the reliability they came with; property changes are applied and
// sent to everyone in the room as event 253.
// Errors: 32758 a missing room, 32765 a full one, 32764 a closed one, 32766
// a name in use, 32760 no room for join-random, -3 outside a room.
//
// Messages to other members wait in an outbox until deliver, so that a
// member's own answer always goes first.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common.h"
#include "KyNetLbMessage.h"

class KyNetLbRequest;

class KyNetLbRooms {
public:
    typedef std::function<void(uint8_t channel, bool reliable, const std::vector<uint8_t>& message)> Mailbox;
    // What one request gets back: the answer's return code, text and
    // parameters (no answer at all when none), and events for the member
    // itself, sent reliably on channel 0 after the answer.
    struct Answer {
        bool none = false;
        int16_t returnCode = 0;
        std::string debugMessage;
        KyNetLbMessage::Parameters parameters;
        std::vector<std::vector<uint8_t>> events;
    };

    uint64_t attach(Mailbox mailbox);
    // The member's session ended: it leaves its room and the lobby.
    void detach(uint64_t member);
    void setUser(uint64_t member, const std::string& userId);

    // The operations of each role; gameAddress is what the master hands out.
    Answer onMaster(uint64_t member, const KyNetLbRequest& request, const std::string& gameAddress);
    Answer onGame(uint64_t member, const KyNetLbRequest& request, uint8_t channel, bool reliable);

    // Hands the waiting messages to their members' mailboxes.
    void deliver();

    // At most `cap` players a room, whatever limit it was made with; 0: the
    // room's own limit only.
    void setPlayerCap(size_t cap) { mPlayerCap = cap; }

    size_t roomCount() const { return mRooms.size(); }
    size_t memberCount() const { return mMembers.size(); }

private:
    struct Player {
        int actor = 0;
        uint64_t member = 0;  // 0 once inactive
        ExitGames::Common::Hashtable properties;
    };
    struct Room {
        std::string name;
        ExitGames::Common::Hashtable properties;  // the well-known byte keys and the custom ones
        std::vector<Player> players;
        int nextActor = 1;
    };
    struct Member {
        Mailbox mailbox;
        std::string userId;
        std::string room;  // the room it plays in on a game server
        bool inLobby = false;
    };
    struct Post {
        uint64_t member;
        uint8_t channel;
        bool reliable;
        std::vector<uint8_t> message;
    };

    Answer createOnMaster(const KyNetLbRequest& request, const std::string& gameAddress);
    Answer joinOnMaster(const KyNetLbRequest& request, const std::string& gameAddress);
    Answer joinRandom(const KyNetLbRequest& request, const std::string& gameAddress);
    Answer joinLobby(uint64_t member);
    Answer findFriends(const KyNetLbRequest& request);
    Answer lobbyStats(const KyNetLbRequest& request);
    Answer joinOnGame(uint64_t member, const KyNetLbRequest& request, bool create);
    Answer raiseEvent(uint64_t member, const KyNetLbRequest& request, uint8_t channel, bool reliable);
    Answer setProperties(uint64_t member, const KyNetLbRequest& request);
    // Takes the member out of its room; inactive keeps its actor listed.
    void leaveRoom(uint64_t member, bool inactive);

    Room* findRoom(const std::string& name);
    // Why the room cannot be joined: 0 when it can.
    int16_t refusal(const Room* room) const;
    static int activePlayers(const Room& room);
    // The room's entry in the lobby's list, or null when it is not listed.
    ExitGames::Common::Object listing(const Room& room) const;
    // Tells every lobby member that the room changed (or went, when gone).
    void announce(const Room& room, bool gone);
    void post(uint64_t member, uint8_t channel, bool reliable, std::vector<uint8_t> message);
    std::string newRoomName();

    std::map<uint64_t, Member> mMembers;
    std::vector<Room> mRooms;  // in the order they were made
    std::vector<Post> mOutbox;
    uint64_t mNextMember = 1;
    uint64_t mNextRoom = 1;
    size_t mPlayerCap = 0;
};
