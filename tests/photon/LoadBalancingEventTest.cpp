// The load-balancing client's handling of the servers' own events (joins,
// leaves, property changes, the lobby's room list and statistics) and of the
// events players raise.
#include <gtest/gtest.h>

#include "LoadBalancingClientSupport.h"
#include "MutablePlayer.h"
#include "MutableRoom.h"
#include "PhotonTestSupport.h"
#include "Room.h"

namespace {

using namespace ExitGames;
using namespace ExitGames::Common;
using LoadBalancing::AuthenticationValues;
using LoadBalancingTest::RecordingClient;
using LoadBalancingTest::RecordingListener;
using Photon::EventData;
using Photon::OperationResponse;

Hashtable eventTable(std::initializer_list<std::pair<Object, Object>> entries) {
    Hashtable h;
    for (const auto& e : entries) h.put(e.first, e.second);
    return h;
}

// The trailing arguments give the element type, a leading 0 and the length, so the type code must
// match the vector's element type.
Object eventInts(const std::vector<int>& v) { return Object(v.data(), TypeCode::INTEGER, 0, int(v.size()), true); }

// The JString array is local, so the returned Object has to hold its own copy of it. An empty list
// is passed as a null pointer with length 0.
Object eventStrings(const std::vector<const char*>& texts) {
    std::vector<JString> a;
    for (const char* t : texts) a.emplace_back(t);
    return Object(a.empty() ? nullptr : a.data(), TypeCode::STRING, 0, int(a.size()), true);
}

// Wraps the parameter codes as byte keys, the form in which the client looks them up: {254,
// makeIntObject(3)} becomes byte key 254 with the int 3. The event code stays outside the table,
// so 254 can be both an event code and a parameter key.
EventData eventOf(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters) {
    Hashtable h;
    for (const auto& p : parameters) h.put(makeByteKeyObject(p.first), p.second);
    return EventData(code, h);
}

// A player's properties holding only its name.
Object eventName(const char* name) {
    return ValueObject<Hashtable>(eventTable({{makeByteKeyObject(255), makeStringObject(name)}}));
}

// A client in a room as actor 1, with actor 2 ("two") there too.
struct RoomClient {
    // The client is built from the listener, so the listener has to be declared first: members are
    // constructed in this order and destroyed in reverse.
    RecordingListener listener;
    RecordingClient client{listener};
    RoomClient() {
        client.setDebugOutputLevel(DebugLevel::ALL);
        client.connect(AuthenticationValues(), JString(u"me"), JString(u"127.0.0.1"), 1);
        // States are set by hand to skip the connection steps. State 9 is one in which opJoinRoom
        // is accepted.
        client.setState(9);
        client.opJoinRoom(JString(u"r"));
        // State 14 is where the repeated request awaits the game server's answer. Without it the
        // response below would be handled as the master's grant and the client would not enter the
        // room.
        client.setState(14);
        OperationResponse joined(226, 0);
        // Parameter 254 gives the client its own actor number. Parameter 249 holds the other
        // players, keyed by their int numbers.
        joined.addParameter(254, makeIntObject(1));
        Hashtable players;
        players.put(KeyObject<int>(2), eventName("two"));
        joined.addParameter(249, ValueObject<Hashtable>(players));
        client.onOperationResponse(joined);
        // Drops the callback of the join itself, so tests can compare the whole call list. The
        // logged lines are kept, so a test on them has to note their count first.
        listener.calls.clear();
    }
    const LoadBalancing::MutableRoom& room() { return *client.getCurrentRoom(); }
};

TEST(LoadBalancingEvent, JoinsAddOtherPlayersOnly) {
    RoomClient r;
    // 254 is the actor who joined, 252 the numbers now in the room and 249 the joiner's
    // properties. The list reaches the listener as it came, while the room gains one player, actor
    // 3.
    r.client.onEvent(eventOf(255, {{254, makeIntObject(3)}, {252, eventInts({1, 2, 3})}, {249, eventName("three")}}));
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"joined 3"}));
    EXPECT_EQ(r.listener.joinedNumbers, std::vector<int>({1, 2, 3}));
    EXPECT_TRUE(r.listener.joinedPlayer);
    ASSERT_NE(r.room().getPlayerForNumber(3), nullptr);
    EXPECT_EQ(PhotonTest::u8(r.room().getPlayerForNumber(3)->getName()), "three");

    // The local player's own join event adds no second local player.
    r.client.onEvent(eventOf(255, {{254, makeIntObject(1)}, {252, eventInts({1, 2, 3})}, {249, eventName("copy")}}));
    // The count stays at 3 for actors 1, 2 and 3. Comparing addresses shows that number 1 is still
    // the client's own player object, and the name shows that "copy" did not overwrite "me".
    EXPECT_EQ(r.room().getPlayers().getSize(), 3u);
    EXPECT_EQ(r.room().getPlayerForNumber(1), &r.client.getLocalPlayer());
    EXPECT_EQ(PhotonTest::u8(r.client.getLocalPlayer().getName()), "me");
}

TEST(LoadBalancingEvent, LeavesRemoveOrMarkThePlayer) {
    RoomClient r;
    // With 233 set to true the player keeps its place in the room and is marked inactive. The same
    // event without 233, further down, takes the player out.
    r.client.onEvent(eventOf(254, {{254, makeIntObject(2)}, {233, ValueObject<bool>(true)}}));
    ASSERT_NE(r.room().getPlayerForNumber(2), nullptr);
    EXPECT_TRUE(r.room().getPlayerForNumber(2)->getIsInactive());
    r.client.onEvent(eventOf(254, {{254, makeIntObject(2)}}));
    EXPECT_EQ(r.room().getPlayerForNumber(2), nullptr);
    EXPECT_EQ(r.room().getMasterClientID(), 1);
    // An unknown actor is only logged.
    const size_t lines = r.listener.lines.size();
    // The listener is told "left 9" even though the room has no such player, so a handler of this
    // callback can't count on finding the number in the room.
    r.client.onEvent(eventOf(254, {{254, makeIntObject(9)}}));
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"left 2 inactive", "left 2", "left 9"}));
    ASSERT_GT(r.listener.lines.size(), lines);
    EXPECT_NE(r.listener.lines.back().find("player 9 who is leaving"), std::string::npos);
}

TEST(LoadBalancingEvent, PropertyChangesReachTheRoomThePlayerAndTheListener) {
    const Object b255 = makeByteKeyObject(255);
    // A target of 0 means the room, another value an actor number. The changes are what the server
    // sends, and heard is the part of them that the listener is given.
    struct Case {
        const char* what;
        int target;
        Hashtable changes;
        const char* call;
        Hashtable heard;
    } cases[] = {
        {"room: custom and well-known", 0,
         eventTable({{makeStringKeyObject("a"), makeIntObject(1)}, {b255, ValueObject<nByte>(4)}}), "roomProperties",
         eventTable({{makeStringKeyObject("a"), makeIntObject(1)}})},
        {"room: byte keys only", 0, eventTable({{b255, ValueObject<nByte>(4)}}), "roomProperties", Hashtable()},
        {"player: a null is dropped", 2,
         eventTable({{makeStringKeyObject("c"), makeIntObject(1)}, {makeStringKeyObject("d"), Object()}}),
         "playerProperties 2", eventTable({{makeStringKeyObject("c"), makeIntObject(1)}})},
        {"player: a new name only, heard as a room change", 2, eventTable({{b255, makeStringObject("renamed")}}),
         "roomProperties", Hashtable()},
    };
    // A new client for each case keeps one case's properties and calls out of the next.
    for (const Case& k : cases) {
        RoomClient r;
        // 253 carries the target and 251 the changed properties. For {"a": 1, 255: 4} the room
        // takes 4 as its maximum of players and the listener hears {"a": 1}; with byte keys alone
        // it is still called, with an empty table.
        r.client.onEvent(eventOf(253, {{253, makeIntObject(k.target)}, {251, ValueObject<Hashtable>(k.changes)}}));
        EXPECT_EQ(r.listener.calls, std::vector<std::string>({k.call})) << k.what;
        EXPECT_EQ(r.listener.changes(), k.heard) << k.what;
        if (k.target) {
            // Byte key 255 means the name for a player but the maximum of players for a room,
            // hence the two checks. The case without 255 shows that custom changes leave the name
            // "two" as it was.
            const char* name = k.changes.contains(b255) ? "renamed" : "two";
            EXPECT_EQ(PhotonTest::u8(r.room().getPlayerForNumber(2)->getName()), name) << k.what;
        } else {
            EXPECT_EQ(r.room().getMaxPlayers(), 4) << k.what;
        }
    }
}

TEST(LoadBalancingEvent, TheRoomListIsReplacedAndUpdatedInPlace) {
    RecordingListener l;
    RecordingClient c(l);
    const auto room = [](int players) {
        return ValueObject<Hashtable>(eventTable({{makeByteKeyObject(252), ValueObject<nByte>(nByte(players))}}));
    };
    // A room entry whose byte key 251 is true asks for the room's removal.
    const auto gone = ValueObject<Hashtable>(eventTable({{makeByteKeyObject(251), ValueObject<bool>(true)}}));
    const auto names = [&c] {
        std::vector<std::string> v;
        for (unsigned i = 0; i < c.getRoomList().getSize(); ++i) v.push_back(PhotonTest::u8(c.getRoomList()[i]->getName()));
        return v;
    };
    // Event 230 carries the whole list, so what it holds replaces the earlier contents.
    c.onEvent(eventOf(230, {{222, ValueObject<Hashtable>(eventTable({{makeStringKeyObject("a"), room(1)},
                                                                     {makeStringKeyObject("b"), room(2)},
                                                                     {makeStringKeyObject("c"), room(3)}}))}}));
    EXPECT_EQ(names(), std::vector<std::string>({"a", "b", "c"}));
    // Event 229 carries changes alone. From a, b, c: "zz" is unknown and gone, so nothing is
    // added; "a" is removed; "c" keeps its place and gets 5 players; "d" is appended; "b" is not
    // mentioned and stays. That leaves b, c, d.
    c.onEvent(eventOf(229, {{222, ValueObject<Hashtable>(eventTable({{makeStringKeyObject("zz"), gone},
                                                                     {makeStringKeyObject("a"), gone},
                                                                     {makeStringKeyObject("c"), room(5)},
                                                                     {makeStringKeyObject("d"), room(1)}}))}}));
    EXPECT_EQ(names(), std::vector<std::string>({"b", "c", "d"}));
    EXPECT_EQ(c.getRoomList()[1]->getPlayerCount(), 5);
    EXPECT_EQ(PhotonTest::u8(c.getRoomNameList()[2]), "d");
    c.onEvent(eventOf(230, {{222, ValueObject<Hashtable>(Hashtable())}}));
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(c.getRoomNameList().isEmpty());
    // The count goes up once per event, not per room: the second event held four entries and still
    // added one.
    EXPECT_EQ(l.roomListChanges, 3);
}

TEST(LoadBalancingEvent, OtherCodesAreCustomEventsWithTheirContent) {
    RoomClient r;
    const nByte bytes[3] = {1, 2, 3};
    r.client.onEvent(eventOf(200, {{254, makeIntObject(2)}, {245, makeByteArrayObject(bytes, 3)}}));
    EXPECT_EQ(r.listener.eventContent.byteArraySize(), 3);
    // A sender of the wrong type is read as actor 0 instead of stopping the event, and a missing
    // 245 gives the listener a null content.
    r.client.onEvent(eventOf(7, {{254, makeStringObject("not a number")}}));
    EXPECT_TRUE(r.listener.eventContent.isNull());
    EXPECT_EQ(r.listener.calls, std::vector<std::string>({"event 2 200", "event 0 7"}));
}

TEST(LoadBalancingEvent, StatisticsAndTheCacheSlice) {
    RecordingListener l;
    RecordingClient c(l);
    // Four parallel arrays describe the lobbies: 213 names, 212 types, 229 peer counts, 228 room
    // counts. The names set the length and a shorter array is filled up with 0, so "y" gets type
    // 2, 0 peers and 2 rooms, and "z" gets type 0, 0 peers and 3 rooms.
    c.onEvent(eventOf(224, {{213, eventStrings({"x", "y", "z"})},
                            {212, makeByteArrayObject(std::vector<nByte>{0, 2}.data(), 2)},
                            {229, eventInts({5})},
                            {228, eventInts({1, 2, 3})}}));
    ASSERT_EQ(l.lobbyStats.size(), 3u);
    EXPECT_EQ(PhotonTest::u8(l.lobbyStats[2].getName()), "z");
    EXPECT_EQ(l.lobbyStats[1].getType(), 2);
    EXPECT_EQ(l.lobbyStats[2].getType(), 0);
    EXPECT_EQ(l.lobbyStats[0].getPeerCount(), 5);
    EXPECT_EQ(l.lobbyStats[1].getPeerCount(), 0);
    EXPECT_EQ(l.lobbyStats[2].getRoomCount(), 3);

    // The codes 229 and 228 held arrays in the event above and are single ints here. The online
    // count is a sum: 10 players in games plus the 3 under 227 make 13.
    c.onEvent(eventOf(226, {{229, makeIntObject(10)}, {228, makeIntObject(4)}, {227, makeIntObject(3)}}));
    EXPECT_EQ(c.getCountPlayersIngame(), 10);
    EXPECT_EQ(c.getCountGamesRunning(), 4);
    EXPECT_EQ(c.getCountPlayersOnline(), 13);
    c.onEvent(eventOf(250, {{205, makeIntObject(6)}}));
    EXPECT_EQ(l.calls, std::vector<std::string>({"lobbyStatsChanged", "appStats", "cacheSlice 6"}));
}

}  // namespace
